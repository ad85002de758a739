// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/nearest_name.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace zonvex {

namespace {

// Only ASCII capitals are lowered, so every other byte, including those inside GBK characters, is
// compared as it is.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Steps from a to b: an element left out, added or changed, or two neighbours swapped.
template <class Sequence, class Same>
size_t Distance(const Sequence& a, const Sequence& b, Same same) {
    // d[i][j] holds the steps between the first i elements of a and the first j of b. A swap of
    // neighbours costs one, so "sp" to "ps" gives d[2][2] = d[0][0] + 1 = 1 rather than 2.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = same(a[i - 1], b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// A text's characters (GBK), digits written as the Chinese numerals they stand for.
std::vector<std::string_view> Characters(std::string_view text) {
    // A digit in any column is replaced by the first column, so "体验服1区" and "体验服壹区" compare equal
    // character by character.
    static constexpr std::string_view kNumerals[][4] = {
        {"一", "1", "１", "壹"}, {"二", "2", "２", "两"}, {"三", "3", "３", "叁"}};
    std::vector<std::string_view> characters;
    for (size_t at = 0; at < text.size();) {
        // Each element is one whole GBK character of CharacterLength bytes, so distances count
        // characters, not bytes.
        std::string_view c = text.substr(at, CharacterLength(text.substr(at)));
        at += c.size();
        for (const auto& numeral : kNumerals)
            if (std::find(std::begin(numeral), std::end(numeral), c) != std::end(numeral)) c = numeral[0];
        characters.push_back(c);
    }
    return characters;
}

}  // namespace

std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names) {
    constexpr size_t kMostSteps = 2;
    // Anything longer than every name by more than that is no slip of the fingers (and
    // costs nothing to measure).
    if (typed.empty() || typed.size() > 64) return std::nullopt;
    std::optional<std::string_view> nearest;
    // Starting at three admits only names at most two steps away. The strict < keeps the first of
    // equally near names, and steps < typed.size() stops a two-letter input from matching any
    // two-step name.
    size_t best = kMostSteps + 1;
    for (std::string_view name : names) {
        const size_t steps = Distance(typed, name, [](char x, char y) { return Folded(x) == Folded(y); });
        if (steps < best && steps < typed.size()) {
            best = steps;
            nearest = name;
        }
    }
    return nearest;
}

std::optional<std::string_view> NearestChineseName(std::string_view typed, std::span<const std::string_view> names) {
    constexpr size_t kMostSteps = 2;
    const std::vector<std::string_view> written = Characters(typed);
    if (written.empty() || written.size() > 32) return std::nullopt;
    std::optional<std::string_view> nearest, holding;
    size_t best = kMostSteps + 1, holders = 0;
    bool tied = false;
    for (std::string_view name : names) {
        const std::vector<std::string_view> characters = Characters(name);
        const size_t steps = Distance(written, characters, std::equal_to<>());
        // The tie is checked before this name can improve the best. Two names each one step away
        // set tied, and a later, strictly nearer name clears it.
        tied = tied || (steps == best && nearest);
        if (steps < best && steps < written.size()) {
            best = steps;
            nearest = name;
            tied = false;
        }
        // Containment counts only when at least two characters were typed. The last holder is
        // remembered, but it is used only when it is the sole holder.
        if (written.size() >= 2 && std::search(characters.begin(), characters.end(), written.begin(), written.end()) !=
                                       characters.end()) {
            ++holders;
            holding = name;
        }
    }
    // A nearest name beats containment. When the nearest is tied, nothing is suggested, even if
    // one name holds the typed text.
    if (nearest) return tied ? std::nullopt : nearest;
    return holders == 1 ? holding : std::nullopt;
}

namespace {

Text Suggestion(std::optional<std::string_view> nearest) {
    // No nearest name gives the empty text, so the usage message ends without a suggestion.
    return nearest ? "，是不是要用 " + Text(*nearest) + "？" : Text();
}

}  // namespace

Text DidYouMean(std::string_view typed, std::span<const std::string_view> names) {
    return Suggestion(NearestName(typed, names));
}

Text DidYouMeanChinese(std::string_view typed, std::span<const std::string_view> names) {
    return Suggestion(NearestChineseName(typed, names));
}

}  // namespace zonvex
