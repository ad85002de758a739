// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing UTF-8 one character at a time, for both systems' conversions and for
// what zonvexctl writes; and what both systems' conversions count as one unconvertible piece
// of UTF-8, so that they put the same number of "?" for it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zonvex::text_detail {

// The bytes one "?" stands for at the start of `rest`: a whole well-formed character, or
// only the first byte of a malformed one.
inline size_t Utf8SequenceLength(std::string_view rest) {
    auto lead = static_cast<unsigned char>(rest[0]);
    size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t i = 1; i < n; ++i)
        if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
    return n;
}

// One character of UTF-8 at the start of `rest`, as strictly as the C library reads it: the
// shortest form only, no surrogates, nothing above U+10FFFF; nothing for anything else.
struct Utf8Character {
    char32_t character;
    size_t length;
};
inline std::optional<Utf8Character> DecodeUtf8(std::string_view rest) {
    if (rest.empty()) return std::nullopt;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Utf8Character{lead, 1};
    size_t length;
    char32_t c, min;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07, min = 0x10000;
    else return std::nullopt;
    if (rest.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (byte(i) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return Utf8Character{c, length};
}

// Appends a character (not a surrogate) as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace zonvex::text_detail
