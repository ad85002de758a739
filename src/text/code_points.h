// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text's characters as Unicode code points, the step between a text and UTF-8 or UTF-16.
// Each system reads and writes GB18030 its own way (iconv on Linux, tables built from code
// page 936 on Windows), with the same results; the codes a text keeps for what GB18030
// cannot hold are the same on both, and written here once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zonvex::text_detail {

// The code points of a text: a GB18030 code gives its character, one of the program's own
// four-byte codes the unit it stands for (a surrogate, or a character GB18030 has no code
// for); a byte that starts no GB18030 code gives "?".
std::u32string TextToCodePoints(std::string_view text);
// Code points as a text: a character as GB18030 codes it, a surrogate or a character
// GB18030 has no code for as the program's own four-byte code.
Text CodePointsToText(std::u32string_view codePoints);

// GB18030's four-byte codes are numbered: 81 30 81 30 is 0, 81 30 81 31 is 1, … FE 39 FE 39
// the last. Neither the characters of the Basic Multilingual Plane (0 to 39419) nor the
// others (from 189000 on) use the numbers between; the program's own codes are there.
inline constexpr uint32_t kOwnCodesFirst = 50400;  // 85 30 81 30

// Private-use characters that GB18030 has no code for (their places went to standard
// characters); each has an own code after those of the surrogates.
inline constexpr char16_t kNoGb18030Code[] = {
    0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794,
    0xE795, 0xE796, 0xE816, 0xE817, 0xE818, 0xE81E, 0xE826, 0xE82B,
    0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864,
};
inline constexpr uint32_t kOwnCodesCount = 0x800 + std::size(kNoGb18030Code);

// The number of the own code that stands for `c`, when it needs one.
inline std::optional<uint32_t> OwnCodeOf(char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return kOwnCodesFirst + (c - 0xD800);
    for (uint32_t i = 0; i < std::size(kNoGb18030Code); ++i)
        if (c == kNoGb18030Code[i]) return kOwnCodesFirst + 0x800 + i;
    return std::nullopt;
}
// The unit an own code stands for; nothing for any other number.
inline std::optional<char32_t> UnitOfOwnCode(uint32_t number) {
    if (number < kOwnCodesFirst || number >= kOwnCodesFirst + kOwnCodesCount) return std::nullopt;
    const uint32_t i = number - kOwnCodesFirst;
    return i < 0x800 ? char32_t(0xD800 + i) : char32_t(kNoGb18030Code[i - 0x800]);
}

inline void AppendFourByteCode(Text& out, uint32_t number) {
    const char b4 = static_cast<char>(0x30 + number % 10);
    number /= 10;
    const char b3 = static_cast<char>(0x81 + number % 126);
    number /= 126;
    const char b2 = static_cast<char>(0x30 + number % 10);
    const char b1 = static_cast<char>(0x81 + number / 10);
    out += {b1, b2, b3, b4};
}
// The number of the four-byte code at the start of `rest`, when one stands there.
inline std::optional<uint32_t> FourByteNumber(std::string_view rest) {
    if (rest.size() < 4) return std::nullopt;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(rest[i]); };
    if (b(0) < 0x81 || b(0) > 0xFE || b(1) < 0x30 || b(1) > 0x39 || b(2) < 0x81 || b(2) > 0xFE || b(3) < 0x30 ||
        b(3) > 0x39)
        return std::nullopt;
    return ((static_cast<uint32_t>(b(0) - 0x81) * 10 + (b(1) - 0x30)) * 126 + (b(2) - 0x81)) * 10 + (b(3) - 0x30);
}

}  // namespace zonvex::text_detail
