// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/nearest_name.h"

#include <algorithm>
#include <vector>

namespace zonvex {

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Steps from a to b: a letter left out, added or changed, or two neighbours swapped.
size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names) {
    constexpr size_t kMostSteps = 2;
    // Anything longer than every name by more than that is no slip of the fingers (and
    // costs nothing to measure).
    if (typed.empty() || typed.size() > 64) return std::nullopt;
    std::optional<std::string_view> nearest;
    size_t best = kMostSteps + 1;
    for (std::string_view name : names) {
        const size_t steps = Distance(typed, name);
        if (steps < best && steps < typed.size()) {
            best = steps;
            nearest = name;
        }
    }
    return nearest;
}

Text DidYouMean(std::string_view typed, std::span<const std::string_view> names) {
    const std::optional<std::string_view> nearest = NearestName(typed, names);
    return nearest ? "，是不是要用 " + Text(*nearest) + "？" : Text();
}

}  // namespace zonvex
