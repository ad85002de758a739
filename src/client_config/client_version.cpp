// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/client_version.h"

#include <cstdint>
#include <string>

#include "client_config/switching.h"
#include "text/utf8_sequence.h"

namespace zonvex {

namespace {

// Opens every VersionRefusalText message, and so also the middle of RecommendationRefusalText,
// which wraps that message between kRecommendationNotAVersion and kTypeItInstead.
constexpr std::string_view kMustBeVersion = "版本号只能由数字和点组成，例如 1.0.331.601：";
constexpr std::string_view kFailedCaption = "获取失败：";
constexpr std::string_view kRecommendationNotAVersion = "版本推荐页面上该区的推荐版本号有误，无法自动填写。";
constexpr std::string_view kTypeItInstead = "请在“请填写完整版本号”处填写完整版本号后再转换。";

// What a character that is not part of a version is, where it is not just any character.
struct Filler {
    // Compared whole against one character's bytes as CharacterLength cuts them, so a multi-byte
    // entry only matches a complete character, never part of one.
    std::string_view bytes;  // GB18030
    VersionProblem problem;
};
// Both TrimmedOfBlanks and ReadClientVersion read this table: an entry is trimmed at either end,
// and the same entry met between digits gives the refusal its problem. Adding an entry changes
// both.
constexpr Filler kFillers[] = {
    {" ", VersionProblem::Blank},
    {"\t", VersionProblem::Blank},
    {"\v", VersionProblem::Blank},
    {"\f", VersionProblem::Blank},
    {"\xA1\xA1", VersionProblem::Blank},          // U+3000, the full-width blank
    {"\x81\x30\x84\x32", VersionProblem::Blank},  // U+00A0, the no-break space
    {"\r", VersionProblem::LineBreak},
    {"\n", VersionProblem::LineBreak},
    {"\x81\x36\xA4\x37", VersionProblem::Invisible},  // U+200B, the zero-width space
    {"\x84\x31\x95\x33", VersionProblem::Invisible},  // U+FEFF, the byte-order mark
};

// A linear scan by exact equality. nullopt marks an ordinary character, where trimming stops and
// version reading goes on to the control and character checks.
std::optional<VersionProblem> FillerProblem(std::string_view character) {
    for (const Filler& f : kFillers)
        if (character == f.bytes) return f.problem;
    return std::nullopt;
}

// Full-width digits (A3 B0 to A3 B9), the full-width dot (A3 AE) and the ideographic full
// stop (A1 A3) as their ASCII characters; anything else as it is.
std::string_view Folded(std::string_view character) {
    // Returns a one-byte view into this static string, so the result outlives the call. The
    // subtraction below is done on char on both sides, so it gives 0 to 9 whether char is signed
    // or not; e.g. second byte B3 gives offset 3 and the view "3".
    static constexpr std::string_view kDigits = "0123456789";
    if (character.size() == 2 && character[0] == '\xA3' && character[1] >= '\xB0' && character[1] <= '\xB9')
        return kDigits.substr(static_cast<size_t>(character[1] - '\xB0'), 1);
    if (character == "\xA3\xAE" || character == "\xA1\xA3") return ".";
    // A single ASCII byte also comes back unchanged, so the caller's digit-or-dot test sees it as
    // it is.
    return character;
}

// The reason's words: in a message after kMustBeVersion, and in a label after kFailedCaption.
struct ProblemWords {
    std::string_view message, caption;
};
ProblemWords WordsOf(VersionProblem problem) {
    switch (problem) {
        case VersionProblem::Empty: return {"版本号是空的。", "没有版本号"};
        case VersionProblem::Blank: return {"数字中间不能有空格。", "中间有空格"};
        case VersionProblem::LineBreak: return {"数字中间不能换行。", "中间有换行"};
        case VersionProblem::Invisible: return {"中间有看不见的字符。", "有看不见的字符"};
        // Ends open: VersionRefusalText appends the byte as \xNN and a full stop.
        case VersionProblem::ControlCharacter: return {"不能有控制字符 ", "有控制字符"};
        // Ends with an opening quotation mark: VersionRefusalText appends the character and the
        // closing mark.
        case VersionProblem::Character: return {"不能有“", "有数字和点以外的字"};
        case VersionProblem::EmptyPart: return {"点的两边都要有数字。", "点的两边缺数字"};
        case VersionProblem::TooFewParts: return {"至少要有两段数字，用点隔开。", "段数太少"};
        case VersionProblem::TooManyParts: return {"最多只能有六段数字。", "段数太多"};
        case VersionProblem::LongPart: return {"每段数字最多九位。", "数字太长"};
    }
    // Reached only for a value outside the enum; gives two empty views.
    return {};
}

// The code point of a character reference's number, when it names a character.
std::optional<uint32_t> ReferenceNumber(std::string_view digits, int base) {
    // At most eight digits, so n cannot overflow 32 bits in either base: eight hex digits fill
    // uint32_t exactly, and eight decimal digits stay below 10^8.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t n = 0;
    for (char c : digits) {
        // Letters map to 10 to 15 and anything else to 99, so the base check refuses both a letter
        // in a decimal reference and any non-digit; e.g. "3a" in base 10 stops at 'a' since 10 >=
        // 10.
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) return std::nullopt;
        n = n * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    // Zero, values beyond U+10FFFF and surrogate halves name no character, so such a reference
    // stays in the text as written.
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
    return n;
}

// The text a character reference (between "&" and ";") stands for; nothing for one that
// names no character.
std::optional<Text> Referenced(std::string_view name) {
    struct Named {
        std::string_view name, text;
    };
    // Only these nine names are read; any other named reference stays in the text as written.
    static constexpr Named kNamed[] = {{"nbsp", " "}, {"ensp", " "},  {"emsp", " "},  {"thinsp", " "},
                                       {"amp", "&"},  {"lt", "<"},    {"gt", ">"},    {"quot", "\""},
                                       {"apos", "'"}};
    for (const Named& n : kNamed)
        if (name == n.name) return Text(n.text);
    std::optional<uint32_t> number;
    // E.g. "#x3000" gives ReferenceNumber("3000", 16) = 0x3000, and "#12345" gives
    // ReferenceNumber("12345", 10) = 12345.
    if (name.starts_with("#x") || name.starts_with("#X")) number = ReferenceNumber(name.substr(2), 16);
    else if (name.starts_with("#")) number = ReferenceNumber(name.substr(1), 10);
    if (!number) return std::nullopt;
    // A numeric no-break space gives the same text as the named nbsp entry, not its converted
    // form.
    if (*number == 0xA0) return Text(" ");
    std::string utf8;
    text_detail::AppendUtf8(utf8, *number);
    // Converted to GB18030 through UTF-8. An empty conversion is treated as no character, and the
    // reference then stays as written.
    Text text = Utf8ToGb18030(utf8);
    return text.empty() ? std::nullopt : std::optional<Text>(text);
}

}  // namespace

Text TrimmedOfBlanks(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t length = CharacterLength(text.substr(start));
        if (!FillerProblem(text.substr(start, length))) break;
        start += length;
    }
    // The end is found walking forward: a character's bytes are known only from its start.
    size_t end = start;
    for (size_t at = start; at < text.size();) {
        const size_t length = CharacterLength(text.substr(at));
        at += length;
        if (!FillerProblem(text.substr(at - length, length))) end = at;
    }
    return Text(text.substr(start, end - start));
}

std::variant<Text, VersionRefusal> ReadClientVersion(std::string_view text) {
    const Text trimmed = TrimmedOfBlanks(text);
    if (trimmed.empty()) return VersionRefusal{VersionProblem::Empty, {}};
    Text version;
    for (size_t at = 0; at < trimmed.size();) {
        // A view into trimmed, which lives for the whole call. The loop refuses at the first
        // character that is neither digit nor dot, before any part is counted, so a character
        // problem wins over a part problem.
        const std::string_view character = std::string_view(trimmed).substr(at, CharacterLength(trimmed.substr(at)));
        at += character.size();
        const std::string_view folded = Folded(character);
        // Only a one-byte result passes, so a multi-byte character that Folded left alone is never
        // taken as a digit.
        if (folded.size() == 1 && ((folded[0] >= '0' && folded[0] <= '9') || folded[0] == '.')) {
            version += folded;
            continue;
        }
        // Only inner fillers reach here, since the ends are trimmed; they are refused by kind,
        // without naming the character.
        if (const std::optional<VersionProblem> filler = FillerProblem(character)) return VersionRefusal{*filler, {}};
        const auto byte = static_cast<unsigned char>(character[0]);
        // Only a one-byte character below 0x20, or 0x7F, counts as control. Multi-byte GB18030
        // characters lead with 0x81 or more and fall to Character.
        if (byte < 0x20 || byte == 0x7F) return VersionRefusal{VersionProblem::ControlCharacter, Text(character)};
        return VersionRefusal{VersionProblem::Character, Text(character)};
    }
    size_t parts = 0;
    // Each pass measures the digits from start to the next dot or the end, and parts counts the
    // dots passed; e.g. "1.0.331" gives 1, 1 and 3 digits and parts 2, which the increment after
    // the loop makes 3.
    for (size_t start = 0;; ++parts) {
        const size_t dot = version.find('.', start);
        const size_t digits = (dot == Text::npos ? version.size() : dot) - start;
        // E.g. "1." fails on its second pass, where start equals the size and no digits remain.
        // Checked per part, so the earliest bad part decides between EmptyPart and LongPart.
        if (digits == 0) return VersionRefusal{VersionProblem::EmptyPart, {}};
        if (digits > kMostPartDigits) return VersionRefusal{VersionProblem::LongPart, {}};
        if (dot == Text::npos) break;
        start = dot + 1;
    }
    ++parts;
    // E.g. "331" is one part and is refused here.
    if (parts < kFewestVersionParts) return VersionRefusal{VersionProblem::TooFewParts, {}};
    if (parts > kMostVersionParts) return VersionRefusal{VersionProblem::TooManyParts, {}};
    // Returned in its folded ASCII form, so full-width input comes back as ASCII digits and dots.
    return version;
}

Text VersionRefusalText(const VersionRefusal& refusal) {
    Text text = Text(kMustBeVersion) + Text(WordsOf(refusal.problem).message);
    if (refusal.problem == VersionProblem::ControlCharacter) {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(refusal.character[0]);
        // The byte's high and low nibbles as lowercase hex; e.g. 0x1B is shown as \x1b.
        text += Text("\\x") + kHex[byte >> 4] + kHex[byte & 15] + "。";
    } else if (refusal.problem == VersionProblem::Character) {
        // The character at fault closes the quotation WordsOf opened.
        text += refusal.character + "”。";
    }
    return text;
}

Text VersionRefusalCaption(const VersionRefusal& refusal) {
    return Text(kFailedCaption) + Text(WordsOf(refusal.problem).caption);
}

Text AsPageShowsIt(std::string_view html) {
    Text text;
    for (size_t at = 0; at < html.size();) {
        // A tag is skipped from "<" to the next ">". With no ">", the "<" falls through and is
        // copied as a character.
        if (html[at] == '<') {
            const size_t close = html.find('>', at);
            if (close != std::string_view::npos) {
                at = close + 1;
                continue;
            }
        } else if (html[at] == '&') {
            const size_t semicolon = html.find(';', at);
            // A span longer than ten bytes from "&" to ";" is not looked up; e.g. "&amp;" spans 4.
            // When the lookup fails, the "&" falls through and is copied.
            if (semicolon != std::string_view::npos && semicolon - at <= 10)
                if (std::optional<Text> referenced = Referenced(html.substr(at + 1, semicolon - at - 1))) {
                    text += *referenced;
                    at = semicolon + 1;
                    continue;
                }
        }
        // Advancing by whole characters keeps at on character starts, so the "<" and "&" tests
        // only ever see a character's first byte.
        const size_t length = CharacterLength(html.substr(at));
        text += html.substr(at, length);
        at += length;
    }
    return text;
}

Recommendation ReadRecommendation(std::string_view pageValue, std::string_view stopWord) {
    // Decoded before trimming and before the stop-word test, so the stop word is matched against
    // the text as the page shows it.
    const Text shown = TrimmedOfBlanks(AsPageShowsIt(pageValue));
    // An empty value gives the default Recommendation, Kind::Missing.
    if (shown.empty()) return {};
    // Must match the whole trimmed value. It is tested before version reading, which would
    // otherwise refuse it as not a version.
    if (!stopWord.empty() && shown == stopWord) return {Recommendation::Kind::StopWord, shown, std::nullopt};
    std::variant<Text, VersionRefusal> version = ReadClientVersion(shown);
    if (const VersionRefusal* refusal = std::get_if<VersionRefusal>(&version))
        return {Recommendation::Kind::NotAVersion, {}, *refusal};
    return {Recommendation::Kind::Version, std::get<Text>(std::move(version)), std::nullopt};
}

// Each zone's slot is its ZoneProfile value, so pageValues and the result follow kZoneProfiles'
// order.
std::array<Recommendation, 4> ReadRecommendations(const std::array<Text, 4>& pageValues) {
    std::array<Recommendation, 4> recommendations;
    for (ZoneProfile zone : kZoneProfiles) {
        const auto i = static_cast<size_t>(zone);
        recommendations[i] = ReadRecommendation(pageValues[i], SwitchTextsOf(zone).stopWord);
    }
    return recommendations;
}

Text RecommendationRefusalText(const VersionRefusal& refusal) {
    return Text(kRecommendationNotAVersion) + VersionRefusalText(refusal) + Text(kTypeItInstead);
}

}  // namespace zonvex
