// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/printable.h"

namespace zonvex {

std::string Printable(std::string_view utf8, Backslash backslash) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto escaped = [](unsigned char byte) { return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15]; };
    std::string shown;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool c1 = byte == 0xc2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9f;
        if (c1) {
            shown += escaped(byte) + escaped(static_cast<unsigned char>(utf8[++i]));
        } else if (byte < 0x20 || byte == 0x7f) {
            shown += escaped(byte);
        } else if (byte == '\\' && backslash == Backslash::Escaped) {
            shown += "\\\\";
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

}  // namespace zonvex
