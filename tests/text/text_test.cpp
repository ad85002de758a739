// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "support/utf8.h"
#include "text/printable.h"

namespace zonvex {
namespace {

using testing::U8;

// "信息：" is three double-byte characters plus the terminating zero, 3 × 2 + 1 = 7 bytes; UTF-8
// literals would give 3 × 3 + 1 = 10.
TEST(TextTest, LiteralsAreGbk) {
    EXPECT_EQ(sizeof("信息："), 7u);
    EXPECT_EQ(Text("→"), "\xA1\xFA");
}

// expected is a 1-based byte position. It is 1 for an empty needle in a non-empty haystack, and -1
// when the needle never begins at a character start.
struct FindCase {
    const char* name;
    std::string haystack, needle;
    long expected;
};

// Worked row: "体验服一：" is five double-byte characters, 10 bytes, and "2.1" adds 3, so "版本" starts
// at zero-based byte 13, reported as 14. In the even run, pairs B0 B0 and B0 B0 end at byte 4,
// where A3 A9 starts, giving 5. In the odd run the pairs are B0 B0, B0 A3 and A9 A3, leaving a
// lone A9, so neither copy starts a character.
TEST(TextTest, FindAtCharStart) {
    // "）" is A3 A9; the pair 汉 (BA BA) then A3 A9 hides nothing, but xx A3 + A9 yy does.
    const FindCase cases[] = {
        {"plain", "abcabc", "bc", 2},
        {"empty needle", "abc", "", 1},
        {"empty haystack", "", "", -1},
        {"not found", "abc", "d", -1},
        {"double-byte needle", "版本2.1版本", "2.1", 5},
        {"after double-byte characters", "体验服一：2.1版本", "版本", 14},
        {"hidden across two characters", "\xB0\xA3\xA9\xB0", "\xA3\xA9", -1},
        {"found later at a character start", "\xB0\xA3\xA9\xB0\xA3\xA9", "\xA3\xA9", 5},
        {"at a start after a hidden one", "\xB0\xA3\xA9\xB0x\xA3\xA9", "\xA3\xA9", 6},
        {"lone lead byte at the end ends the scan", "a\x81", "\x81", -1},
        {"case-sensitive", "ABC", "b", -1},
        {"a trail byte below 0x80", "\x81" "AA", "A", 3},
        {"after an even run of double-byte characters", "\xB0\xB0\xB0\xB0\xA3\xA9", "\xA3\xA9", 5},
        {"hidden twice after an odd run", "\xB0\xB0\xB0\xA3\xA9\xA3\xA9", "\xA3\xA9", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(FindAtCharStart(c.haystack, c.needle), c.expected) << c.name;
}

// The character starts walked forward from the beginning, one by one: slow, plainly right.
long FindAtCharStartByWalking(std::string_view haystack, std::string_view needle) {
    // An empty haystack gives -1 even for an empty needle. Only after that does an empty needle
    // report position 1.
    if (haystack.empty()) return -1;
    if (needle.empty()) return 1;
    // Steps two bytes past a lead byte and one otherwise, so at lands only on character starts. A
    // trail byte, even one below 0x80 as in "\x81AA", is never tested as a start.
    for (size_t at = 0; at < haystack.size(); at += IsLeadByte(haystack[at]) ? 2 : 1) {
        if (haystack.substr(at, needle.size()) != needle) continue;
        // A match on a lead byte that is the last byte returns -1 at once. With "a\x81" and needle
        // "\x81", the match at the end is refused.
        if (IsLeadByte(haystack[at]) && at + 1 == haystack.size()) return -1;
        return static_cast<long>(at) + 1;
    }
    return -1;
}

// The fixed seed makes every run draw the same strings. Haystacks of 0 to 23 bytes and needles of
// 1 to 3 bytes over a small mixed alphabet make hidden matches and lone lead bytes frequent.
TEST(TextTest, FindAtCharStartAgreesWithWalkingOnRandomText) {
    std::mt19937 random(7);
    const char alphabet[] = {'a', 'A', '\x81', '\xA3', '\xA9', '\xB0', '\xFE', '\x40'};
    for (int round = 0; round < 20000; ++round) {
        std::string haystack(random() % 24, ' '), needle(1 + random() % 3, ' ');
        for (char& c : haystack) c = alphabet[random() % sizeof alphabet];
        for (char& c : needle) c = alphabet[random() % sizeof alphabet];
        // ASSERT stops at the first disagreement and prints both strings, so the pair can be
        // copied into the table above.
        ASSERT_EQ(FindAtCharStart(haystack, needle), FindAtCharStartByWalking(haystack, needle))
            << ::testing::PrintToString(haystack) << " " << ::testing::PrintToString(needle);
    }
}

// Middle takes a 1-based start and a count. Middle("abcdef", 2, 3) starts at the second byte and
// gives "bcd". A count past the end is cut to what remains. A start of 0 or past the length, or a
// count of 0 or less, gives the empty text. Left clamps its count to between 0 and the length.
TEST(TextTest, MiddleAndLeft) {
    EXPECT_EQ(Middle("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Middle("abcdef", 5, 100), "ef");
    EXPECT_EQ(Middle("abcdef", 0, 2), "");
    EXPECT_EQ(Middle("abcdef", 7, 2), "");
    EXPECT_EQ(Middle("abcdef", 1, 0), "");
    EXPECT_EQ(Middle("abcdef", 1, -1), "");
    EXPECT_EQ(Left("abcdef", 2), "ab");
    EXPECT_EQ(Left("abcdef", 10), "abcdef");
    EXPECT_EQ(Left("abcdef", 0), "");
    EXPECT_EQ(Left("abcdef", -3), "");
}

// Every occurrence starting at a character start is removed, with ASCII letters compared without
// case. In the second row both copies go, leaving "ab". In the third row the double-byte
// characters before the match stay untouched.
TEST(TextTest, RemoveAllIgnoringAsciiCase) {
    EXPECT_EQ(RemoveAllIgnoringAsciiCase("C:\\CF\\RUDE\\client.EXE", "\\rude\\Client.exe"), "C:\\CF");
    EXPECT_EQ(RemoveAllIgnoringAsciiCase("a\\rude\\client.exeb\\rude\\client.exe", "\\rude\\Client.exe"), "ab");
    EXPECT_EQ(RemoveAllIgnoringAsciiCase("D:\\游戏\\rude\\Client.exe", "rude\\Client.exe"), "D:\\游戏\\");
    // 乇 is 81 5C: its second byte is a backslash that must not start a match.
    EXPECT_EQ(RemoveAllIgnoringAsciiCase("\x81\\rude\\Client.exe", "\\rude\\Client.exe"), "\x81\\rude\\Client.exe");
    // An empty pattern removes nothing rather than looping.
    EXPECT_EQ(RemoveAllIgnoringAsciiCase("abc", ""), "abc");
    EXPECT_EQ(RemoveAllIgnoringAsciiCase("x\x81", "\x81"), "x");  // a lone lead byte at the end is one byte
    EXPECT_TRUE(EqualsIgnoringAsciiCase("CLIENT.exe", "client.EXE"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("Client.exe", "Client.ex"));
}

// Each system converts with its own services (iconv on Linux, the code-page functions on
// Windows); both builds run these cases and must give the same bytes.
struct ConversionCase {
    // Shared by the byte-string conversion tests: input is converted and compared with expected,
    // and name labels a failing row.
    const char* name;
    std::string input, expected;
};

// Any input that is not valid UTF-8 empties the whole result, even when valid bytes come first, as
// "ok" in two rows shows. So does a private-use character with no code. The zero-byte row shows
// inputs are taken by length, not as C strings.
TEST(ConversionTest, PagesToGb18030AllOrNothing) {
    const ConversionCase cases[] = {
        {"Chinese text", U8(u8"公告：（你好）"), "公告：（你好）"},
        {"empty", "", ""},
        {"zero bytes kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"not UTF-8 at all", "ok\xff", ""},
        {"ends inside a character", "ok\xe4\xbd", ""},
        {"an encoded surrogate", "a\xED\xA0\x80", ""},
        {"an overlong form", "a\xC0\x80", ""},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80", ""},
        {"a letter GBK lacks", "\xC3\xA4", "\x81\x30\x8A\x31"},
        {"the euro sign", "\xE2\x82\xAC", "\xA2\xE3"},
        {"m with acute, a double-byte code since 2005", "\xE1\xB8\xBF", "\xA8\xBC"},
        {"a user-defined character", "\xEE\x80\x80", "\xAA\xA1"},
        {"a private-use character whose code went elsewhere", "a\xEE\x9E\x8D", ""},
        {"an emoji", "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},
        {"a plane-2 character with a double-byte code", "\xF0\xA0\x82\x87", "\xFE\x51"},
        {"a noncharacter", "\xEF\xBF\xBE", "\x84\x31\xA4\x38"},
        {"a tag character", "a\xF3\xA0\x80\x81z", "a\xD3\x36\x95\x39z"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToGb18030(c.input), c.expected) << c.name;
}

// A text's own four-byte codes: U+DC00 + a byte that is not UTF-8 (85 31 82 39 for FF),
// another lone surrogate, a private-use character GB18030 has no code for.
const std::string kByteFF = "\x85\x31\x82\x39", kByte80 = "\x85\x30\xF4\x32", kByteE4 = "\x85\x30\xFE\x32",
                  kByteBD = "\x85\x30\xFA\x33", kByteED = "\x85\x31\x81\x31", kByteA0 = "\x85\x30\xF7\x34",
                  kByteC0 = "\x85\x30\xFA\x36", kByteF4 = "\x85\x31\x81\x38", kByte90 = "\x85\x30\xF5\x38",
                  kHighSurrogate = "\x85\x30\x81\x30", kLowSurrogate = "\x85\x30\xE7\x34",
                  kPrivateE816 = "\x85\x31\xD0\x38";

// Valid GB18030 codes become their UTF-8 characters, and the text's own four-byte codes for raw
// bytes become those bytes again. A bad lead byte becomes '?', and the byte after it is read again
// on its own: "\xFE\x39\xFE\x39" gives "?9?9" and "\x81\x30" gives "?0".
TEST(ConversionTest, TextToUtf8KeepsEveryCharacterAndMarksWhatIsNone) {
    const ConversionCase cases[] = {
        {"Chinese text", "穿越", "\xE7\xA9\xBF\xE8\xB6\x8A"},
        {"middle dot", "\xA1\xA4", "\xC2\xB7"},
        {"the euro sign", "\xA2\xE3", "\xE2\x82\xAC"},
        {"a letter GBK lacks", "\x81\x30\x8B\x32", "\xC3\xB6"},
        {"an emoji", "a\x94\x39\xFC\x36z", "a\xF0\x9F\x98\x80z"},
        {"a user-defined code", "\xAA\xA1", "\xEE\x80\x80"},
        {"a byte that is not UTF-8", "a" + kByteFF + "b" + kByte80, "a\xFF" "b\x80"},
        {"a lone surrogate, which UTF-8 cannot carry", "a" + kHighSurrogate + kLowSurrogate, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a private-use character GB18030 has no code for", kPrivateE816, "\xEE\xA0\x96"},
        {"a byte that starts nothing", "a\xFF" "b", "a?b"},
        {"the single byte 0x80 is none", "\x80", "?"},
        {"a bad second byte stands for itself", "\x81\x30", "?0"},
        {"a four-byte code no character has", "\xFE\x39\xFE\x39", "?9?9"},
        {"a lead byte at the end", "a\x81", "a?"},
        {"zero bytes kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToUtf8(c.input), c.expected) << c.name;
}

// Well-formed UTF-8 converts with no look-alike substitution. Each byte of a malformed sequence
// becomes its own four-byte code: the cut-off character gives two codes and the overlong form
// gives two, one per byte.
TEST(ConversionTest, Utf8ToTextKeepsEveryByte) {
    const ConversionCase cases[] = {
        {"Chinese text", "\xE7\xA9\xBF\xE8\xB6\x8A", "穿越"},
        {"an emoji", "a\xF0\x9F\x98\x80z", "a\x94\x39\xFC\x36z"},
        {"a letter GBK lacks, never a look-alike", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\x81\x30\x8B\x32\x81\x30\x89\x38" "e"},
        {"the euro sign", "\xE2\x82\xAC", "\xA2\xE3"},
        {"a user-defined character", "\xEE\x80\x80", "\xAA\xA1"},
        {"a tag character", "a\xF3\xA0\x80\x81z", "a\xD3\x36\x95\x39z"},
        {"a private-use character GB18030 has no code for", "\xEE\xA0\x96", kPrivateE816},
        {"a byte of Latin-1", "a\xFFz", "a" + kByteFF + "z"},
        {"a cut-off character: one unit per byte", "a\xE4\xBDz", "a" + kByteE4 + kByteBD + "z"},
        {"a stray continuation byte", "a\x80z", "a" + kByte80 + "z"},
        {"an encoded surrogate", "\xED\xA0\x80", kByteED + kByteA0 + kByte80},
        {"an overlong form", "\xC0\x80", kByteC0 + kByte80},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kByteF4 + kByte90 + kByte80 + kByte80},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToText(c.input), c.expected) << c.name;
}

// Each row is checked both ways. Lone or misordered surrogates, a Linux byte in the form Qt holds
// it, and an unmapped private-use unit all map to four-byte codes and back.
TEST(ConversionTest, Utf16KeepsEveryUnit) {
    const struct {
        const char* name;
        std::u16string units;
        std::string text;
    } cases[] = {
        {"Chinese text", u"穿越", "穿越"},
        {"a pair", u"a\U0001F600", "a\x94\x39\xFC\x36"},
        {"a lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, "a" + kHighSurrogate + "b"},
        {"a lone low surrogate at the end", std::u16string{u'a', char16_t(0xDC00)}, "a" + kLowSurrogate},
        {"two high surrogates", std::u16string{char16_t(0xD800), char16_t(0xD800)}, kHighSurrogate + kHighSurrogate},
        {"a Linux byte as Qt holds it", std::u16string{char16_t(0xDCFF)}, kByteFF},
        {"a private-use character GB18030 has no code for", std::u16string{char16_t(0xE816)}, kPrivateE816},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToText(c.units), c.text) << c.name;
        EXPECT_EQ(TextToUtf16(c.text), c.units) << c.name;
    }
    // A byte that starts no code is never produced by Utf16ToText, so the trip back is one-way and
    // gives '?'.
    EXPECT_EQ(TextToUtf16("a\xFF"), u"a?") << "a byte that starts nothing";
}

// Every name a system can give comes back from a text as it was: every string of up to two
// bytes, and longer random ones, on Linux; every pair of UTF-16 units, and longer random
// ones, on Windows and in Qt.
TEST(ConversionTest, NamesComeBackAsTheyWere) {
    std::minstd_rand random(36);
    std::vector<std::string> bytes;
    // All 256 single bytes and all 65536 byte pairs, 65792 strings, followed by 2000 random ones
    // of up to 23 bytes.
    for (int a = 0; a < 256; ++a) {
        bytes.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) bytes.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    for (int i = 0; i < 2000; ++i) {
        std::string s(random() % 24, '\0');
        // About one byte in three is drawn from 0x80 to 0xFF and the rest from all 256 values.
        // Random strings are thus rich in high bytes that may or may not form UTF-8.
        for (char& c : s) c = static_cast<char>(random() % 3 == 0 ? 0x80 + random() % 0x80 : random() % 0x100);
        bytes.push_back(s);
    }
    // TextToUtf8 must undo Utf8ToText for every one of these strings, valid UTF-8 or not.
    for (const std::string& b : bytes) ASSERT_EQ(TextToUtf8(Utf8ToText(b)), b) << ::testing::PrintToString(b);

    std::vector<std::u16string> units;
    // The 17 values include the edges of both surrogate ranges and the U+DC80 to U+DCFF range that
    // stands for bytes. All 289 ordered pairs are tried.
    const char16_t interesting[] = {0, u'a', 0x7F, 0x80, 0xA4, 0x4E2D, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDC80,
                                    0xDCFF, 0xDFFF, 0xE000, 0xE816, 0xFFFD, 0xFFFF};
    for (char16_t a : interesting)
        for (char16_t b : interesting) units.push_back({a, b});
    for (int i = 0; i < 2000; ++i) {
        std::u16string s(random() % 16, u'\0');
        // Half the units fall in D800 to DFFF, the whole surrogate range, so random strings are
        // full of lone and misordered surrogates.
        for (char16_t& c : s) c = static_cast<char16_t>(random() % 2 ? 0xD800 + random() % 0x800 : random() % 0x10000);
        units.push_back(s);
    }
    for (const std::u16string& u : units) ASSERT_EQ(TextToUtf16(Utf16ToText(u)), u);
}

// FNV-1a: a short fingerprint of a long conversion.
uint64_t Fingerprint(std::string_view bytes) {
    // The 64-bit FNV offset basis.
    uint64_t h = 14695981039346656037ull;
    // Each byte, taken as unsigned, is XORed in and then multiplied by the 64-bit FNV prime,
    // wrapping modulo 2^64.
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Writes the standard one- to four-byte form with no checks on c. The caller skips surrogates
// itself.
std::string EncodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        // For c = 0x4E2D: 0xE0 | 0x4 = E4, 0x80 | (0x138 & 0x3F) = B8, 0x80 | 0x2D = AD, giving E4
        // B8 AD.
        s += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
        s += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
              static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return s;
}

// Every character and every double-byte code, converted by this build, against what the
// other build gives: the fingerprints are the same in both, so a table that differs in a
// single character shows here.
TEST(ConversionTest, EveryCharacterConvertsAlikeInBothBuilds) {
    std::string gb18030, text;
    // 0x110000 / 256 = 4352 blocks of 256 scalar values. Surrogates are left out because UTF-8
    // cannot carry them.
    for (char32_t block = 0; block < 0x110000; block += 256) {
        std::string utf8;
        for (char32_t c = block; c < block + 256; ++c)
            if (c < 0xD800 || c > 0xDFFF) utf8 += EncodeUtf8(c);
        gb18030 += Utf8ToGb18030(utf8) + '|';  // a block with a character GB18030 lacks is empty
        // Utf8ToText never fails, so its output needs no block separator.
        text += Utf8ToText(utf8);
    }
    std::u16string surrogates;
    // Each of the 2048 surrogate units is followed by a space, so none pairs with the next.
    for (char16_t unit = 0xD800; unit <= 0xDFFF; ++unit) surrogates += {unit, u' '};
    text += Utf16ToText(surrogates);
    std::string codes;
    // Every lead byte from 0x80 to 0xFF with every second byte from 0x30 to 0xFF: 128 × 208 =
    // 26624 codes, each followed by a space.
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0x30; trail <= 0xFF; ++trail) codes += {static_cast<char>(lead), static_cast<char>(trail), ' '};
    // n is read as mixed-radix digits: byte 4 is 0x30 + n % 10 and byte 3 is 0x81 + (n / 10) %
    // 126. The rest, q = n / 1260, gives byte 1 as 0x81 + q / 10 and byte 2 as 0x30 + q % 10.
    // 1587600 = 1260 × 1260, so byte 1 ends at 0xFE. n = 7 gives 81 30 81 37, and 226800 codes are
    // tried.
    for (uint32_t n = 0; n < 1587600; n += 7) {  // four-byte codes, every seventh
        uint32_t x = n;
        const char b4 = static_cast<char>(0x30 + x % 10);
        x /= 10;
        const char b3 = static_cast<char>(0x81 + x % 126);
        x /= 126;
        codes += {static_cast<char>(0x81 + x / 10), static_cast<char>(0x30 + x % 10), b3, b4, ' '};
    }
    EXPECT_EQ(Fingerprint(gb18030), 12463568247978586308ull);
    EXPECT_EQ(Fingerprint(text), 5438855392641181576ull);
    EXPECT_EQ(Fingerprint(TextToUtf8(codes)), 3890697812264778635ull);
}

// The explicit length 5 keeps the zero byte inside the string; only "ab", before it, is kept.
TEST(TextTest, UpToFirstZero) { EXPECT_EQ(UpToFirstZero(std::string("ab\0cd", 5)), "ab"); }

// Control bytes and DEL become lowercase \xNN. C1 controls, two bytes in UTF-8, are escaped byte
// by byte. Every byte outside valid UTF-8 is escaped, while other valid UTF-8 passes through.
// Backslash::Escaped differs only in doubling literal backslashes. Adjacent literals such as
// "\xc2\x9b" "1m" keep the hex escape from taking the '1'.
TEST(PrintableTest, ControlCharactersEscapedAndBackslashesOnRequest) {
    const struct {
        std::string_view utf8;
        std::string shown, logged;
    } cases[] = {
        {"plain C:\\x", "plain C:\\x", "plain C:\\\\x"},
        {"\x1b[2J\r\n\t\x7f", "\\x1b[2J\\x0d\\x0a\\x09\\x7f", "\\x1b[2J\\x0d\\x0a\\x09\\x7f"},
        {"\xc2\x9b" "1m \xc2\x85", "\\xc2\\x9b1m \\xc2\\x85", "\\xc2\\x9b1m \\xc2\\x85"},  // C1: CSI, NEL
        {"\xc2\xa0\xe6\xb8\xb8", "\xc2\xa0\xe6\xb8\xb8", "\xc2\xa0\xe6\xb8\xb8"},  // no-break space, a Chinese character
        {std::string_view("a\0b", 3), "a\\x00b", "a\\x00b"},
        {"\xc2", "\\xc2", "\\xc2"},  // bytes that are not UTF-8
        {"a\xff\xe6\xb8" "b\xed\xa0\x80", "a\\xff\\xe6\\xb8b\\xed\\xa0\\x80", "a\\xff\\xe6\\xb8b\\xed\\xa0\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(c.utf8), c.shown) << c.utf8;
        EXPECT_EQ(Printable(c.utf8, Backslash::Escaped), c.logged) << c.utf8;
    }
}

}  // namespace
}  // namespace zonvex
