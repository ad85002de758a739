// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program's controls look on every system before a skin is applied, and the mark
// by which a skin tells a hyperlink from a label. Each window system and each skin library
// takes these from here.

namespace zonvex {

// The controls' font size in layout pixels, which the layouts are drawn for. (Labels'
// lines stand kLabelLinePitch apart: platform/window_common/label_text.h.)
inline constexpr int kFontPixels = 12;

struct Colour {
    unsigned char red, green, blue;
};
// Hyperlinks are underlined, in this colour.
inline constexpr Colour kLinkColour{0, 70, 200};

// The mark every hyperlink carries, for skins to colour links apart from labels: a Qt
// property (named so that a style sheet can select on it), and a Windows window property.
// They are the names the skin libraries already in players' folders look for.
inline constexpr char kHyperlinkMarker[] = "zonvexHyperlink";
inline constexpr wchar_t kHyperlinkWindowProperty[] = L"Zonvex.Hyperlink";

// On Windows, a control the program draws itself (a hyperlink, the picture button) that has
// the focus asks the skin to mark it: this registered message goes to the control's top-level
// window once the control is drawn (what it carries: win32_drawing/drawing.h). A skin that
// draws the mark answers nonzero; with no skin, the control draws the same mark in the
// system's highlight colour.
inline constexpr wchar_t kFocusMarkMessageName[] = L"Zonvex.FocusMark";

}  // namespace zonvex
