// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text: a byte string in GB18030, which is GBK for every character GBK has (every text of
// the program's own, and every byte the client's files hold) and holds every other Unicode
// character in four bytes. Lengths and positions are bytes; positions handed out by these
// operations count from 1, as the program's own texts do. Conversion to and from other
// encodings happens only at the edges.
//
// A system's names may hold units that are no characters: on Linux bytes that are not part
// of UTF-8 (a folder named in another encoding), on Windows UTF-16 surrogates without their
// pair. A text keeps each as a four-byte code that GB18030 gives no character (from 85 30 81
// 30 on), as it keeps the 24 private-use characters GB18030 has no code for, so that every
// name reaches the file system again unchanged: a Linux byte B as the surrogate U+DC00 + B
// (as Python and other programs write such bytes), a lone surrogate as itself.
#include <string>
#include <string_view>

namespace zonvex {

using Text = std::string;

// A byte of 0x80 or above starts a double-byte character.
constexpr bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The bytes of the character that `rest` starts with: 1 below 0x80, 4 for a four-byte
// GB18030 code (lead, digit, lead, digit), else 2; never more than `rest` holds. A four-byte
// code is two double-byte steps, so every operation below steps over it whole too.
constexpr size_t CharacterLength(std::string_view rest) {
    if (rest.empty()) return 0;
    if (!IsLeadByte(rest[0])) return 1;
    auto digit = [&](size_t i) { return i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; };
    if (digit(1) && rest.size() >= 4 && IsLeadByte(rest[2]) && digit(3)) return 4;
    return rest.size() >= 2 ? 2 : 1;
}

// 1-based position of the first occurrence of needle that begins at a character start,
// or -1. A match may not begin on the second byte of a double-byte character, and the
// scan ends at a lead byte that is the haystack's last byte. An empty needle is found at
// 1 in any non-empty haystack.
long FindAtCharStart(std::string_view haystack, std::string_view needle);

// The bytes from 1-based start, at most count of them; empty when start is outside the
// text or count is not positive.
Text Middle(std::string_view text, long start, long count);
// The first count bytes, at most the whole text; empty when count is not positive.
Text Left(std::string_view text, long count);

// Comparison that folds only the ASCII letters A to Z.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Every occurrence of needle removed, scanning from the first byte, letters compared
// without regard to ASCII case, double-byte characters stepped over whole.
Text RemoveAllIgnoringAsciiCase(std::string_view text, std::string_view needle);

// The bytes up to (not including) the first zero byte.
Text UpToFirstZero(std::string_view bytes);
// The same, cutting the bytes in place.
Text UpToFirstZero(Text&& bytes);

// UTF-8 bytes to GB18030 (GBK for every GBK character), for the maker's pages. Input that
// is not valid UTF-8 gives the empty text: there is no partial result.
Text Utf8ToGb18030(std::string_view utf8);

// A name or text of the system as a text, and back: Linux gives UTF-8 bytes (any bytes), Qt
// and Windows UTF-16 units (any units). Nothing is lost on the way: TextToUtf8(Utf8ToText(b))
// is b and TextToUtf16(Utf16ToText(u)) is u. A text's bytes that are no GB18030 (a lead byte
// without its trail) come out as "?" each; a lone surrogate other than U+DC80 to U+DCFF,
// which UTF-8 cannot carry, as U+FFFD.
Text Utf8ToText(std::string_view bytes);
std::string TextToUtf8(std::string_view text);
Text Utf16ToText(std::u16string_view units);
std::u16string TextToUtf16(std::string_view text);

}  // namespace zonvex
