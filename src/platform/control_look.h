// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program's controls look on every system before a skin is applied, and the mark
// by which a skin tells a hyperlink from a label. Each window system and each skin library
// takes these from here.
#include <array>
#include <cstddef>

namespace zonvex {

// The controls' font size in layout pixels, which the layouts are drawn for. (Labels'
// lines stand kLabelLinePitch apart: platform/label_text.h.)
inline constexpr int kFontPixels = 12;

struct Colour {
    unsigned char red, green, blue;
};
// Hyperlinks are underlined, in this colour.
inline constexpr Colour kLinkColour{0, 70, 200};

// The property every hyperlink carries (a Qt property, a Windows window property), for
// skins to colour links apart from labels. A name a Qt style sheet can select on.
inline constexpr char kHyperlinkMarker[] = "zonvexHyperlink";

namespace detail {
template <size_t N>
constexpr std::array<wchar_t, N> Widened(const char (&ascii)[N]) {
    std::array<wchar_t, N> wide{};
    for (size_t i = 0; i < N; ++i) wide[i] = static_cast<wchar_t>(ascii[i]);
    return wide;
}
}  // namespace detail
// The same name as the Windows API's wide functions take it.
inline constexpr std::array kHyperlinkMarkerWide = detail::Widened(kHyperlinkMarker);

}  // namespace zonvex
