// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/printable.h"

#include "text/utf8_sequence.h"

namespace zonvex {

// A byte that starts no UTF-8 sequence is escaped alone, and decoding starts again at the next
// byte. C0 controls, DEL and C1 controls have every byte escaped: U+0085 (C2 85) shows as
// "\xc2\x85". With Backslash::Escaped a literal backslash is doubled, so "\x" in the output always
// marks an escaped byte.
std::string Printable(std::string_view utf8, Backslash backslash) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto escaped = [](unsigned char byte) { return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15]; };
    std::string shown;
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<text_detail::Utf8Character> c = text_detail::DecodeUtf8(utf8.substr(i));
        if (!c) {
            shown += escaped(static_cast<unsigned char>(utf8[i++]));  // not UTF-8: no character at all
            continue;
        }
        const std::string_view bytes = utf8.substr(i, c->length);
        i += c->length;
        if (c->character < 0x20 || (c->character >= 0x7f && c->character <= 0x9f)) {
            for (char byte : bytes) shown += escaped(static_cast<unsigned char>(byte));
        } else if (c->character == '\\' && backslash == Backslash::Escaped) {
            shown += "\\\\";
        } else {
            shown += bytes;
        }
    }
    return shown;
}

}  // namespace zonvex
