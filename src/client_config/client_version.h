// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A client version as the client's files and the maker's pages write it: decimal numbers
// separated by dots (1.0.331.601). A version typed into the field, given to zonvexctl or
// taken from the versions page is read by one rule before anything is written with it, so
// that what is stamped into the client is a version and reads back as the same text.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "client_config/zone_profiles.h"
#include "text/text.h"

namespace zonvex {

inline constexpr size_t kFewestVersionParts = 2;
inline constexpr size_t kMostVersionParts = 6;
inline constexpr size_t kMostPartDigits = 9;

// What keeps a text from being a client version.
enum class VersionProblem {
    Empty,             // nothing but blanks
    Blank,             // a blank between the numbers
    LineBreak,         // a line break between the numbers
    Invisible,         // a character that shows nothing (zero-width space, byte-order mark)
    ControlCharacter,  // a control character
    Character,         // anything else that is neither a digit nor a dot
    EmptyPart,         // a dot at either end, or two dots in a row
    TooFewParts,
    TooManyParts,
    LongPart,          // a number of more digits than any version has
};
struct VersionRefusal {
    VersionProblem problem;
    Text character;  // the character at fault (ControlCharacter, Character)
    bool operator==(const VersionRefusal&) const = default;
};

// The text without the blanks, line breaks and invisible characters at either end (ASCII
// blanks and tabs, the full-width blank, the no-break space, CR, LF, the zero-width space
// and the byte-order mark).
Text TrimmedOfBlanks(std::string_view text);

// The version a text (GB18030) stands for: trimmed of blanks, with full-width digits and
// dots (０–９, ．, and 。 as a Chinese input method types a dot) read as ASCII; what remains
// must be kFewestVersionParts to kMostVersionParts numbers of at most kMostPartDigits
// decimal digits, separated by dots. Otherwise what keeps it from being one (the first
// character that is neither a digit nor a dot before anything else).
std::variant<Text, VersionRefusal> ReadClientVersion(std::string_view text);

// Why a text is not a version, for the player: "版本号只能由数字和点组成，例如 1.0.331.601："
// and what was wrong, naming the character at fault (never the whole text, however long).
Text VersionRefusalText(const VersionRefusal& refusal);
// The same, short enough for a recommendation label's two lines: "获取失败：" and why.
Text VersionRefusalCaption(const VersionRefusal& refusal);

// A value cut from a page read as the page shows it: tags left out, character references
// (&nbsp;, &amp;, &#12345;, &#x3000; …) read as the characters they stand for. A "<" that
// no ">" closes, and a reference that names no character, stay as they are.
Text AsPageShowsIt(std::string_view html);

// What the versions page says of one zone, read as the page shows it.
struct Recommendation {
    enum class Kind {
        Missing,      // the page names nothing for the zone (or could not be read)
        Version,      // `text` is the version
        StopWord,     // `text` is the zone's stop word: the zone takes no switch
        NotAVersion,  // `refusal` says why
    };
    Kind kind = Kind::Missing;
    Text text;
    std::optional<VersionRefusal> refusal;
};
// The page's value for a zone whose stop word is `stopWord` (none when empty).
Recommendation ReadRecommendation(std::string_view pageValue, std::string_view stopWord);
// The four zones' recommendations from the values the versions page gave, in zone order.
std::array<Recommendation, 4> ReadRecommendations(const std::array<Text, 4>& pageValues);

// What a switch without a typed version says when the page's value for its zone is not a
// version: why, and what to do.
Text RecommendationRefusalText(const VersionRefusal& refusal);

}  // namespace zonvex
