// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For a person at a terminal: the name a mistyped one was most likely meant to be.
#include <optional>
#include <span>
#include <string_view>

#include "text/text.h"

namespace zonvex {

// The name nearest to `typed` (ASCII letters compared without regard to case), counting a
// letter left out, added, changed or two neighbours swapped as one step each: the first of
// the nearest, when it is at most two steps away and fewer than `typed` has letters; else
// nothing.
std::optional<std::string_view> NearestName(std::string_view typed, std::span<const std::string_view> names);

// The Chinese name (GBK) nearest to `typed` (GBK), counted in characters, with the digits
// 1, 2, 3 (ASCII or full-width) taken for the numerals 一, 二, 三: the nearest, when it is
// the only one that near and at most two characters away, and fewer than `typed` has; else the one name that
// holds all of `typed` (一区 in 体验服一区) when exactly one does; else nothing.
std::optional<std::string_view> NearestChineseName(std::string_view typed, std::span<const std::string_view> names);

// "，是不是要用 NAME？" for the nearest name, or the empty text (GBK, for a usage message).
Text DidYouMean(std::string_view typed, std::span<const std::string_view> names);
Text DidYouMeanChinese(std::string_view typed, std::span<const std::string_view> names);

}  // namespace zonvex
