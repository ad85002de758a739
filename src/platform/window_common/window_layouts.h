// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every window system reads of the layout tables alike: which layout is a window's,
// the order a window's controls are built in, and the name a window goes by for tools,
// tests and reports.
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/interface/window_system.h"

namespace zonvex {

// "StartWindow", "MainWindow", "DownloadWindow".
std::string_view WindowName(Window window);

// The window's layout; every window has one, so a missing one is a mistake in the program
// and stops it.
const WindowLayout& LayoutOf(std::span<const WindowLayout> layouts, Window window);

// The window's controls in the order they are built: its group boxes first, so that the
// controls standing in one find their parent already there, then the others, each in the
// layout's order.
std::vector<const ControlLayout*> BuildingOrder(const WindowLayout& layout);

// A control in a group box stands inside the box's frame, whose bottom line is this many
// layout pixels high.
inline constexpr int kGroupFrame = 2;
// The most layout pixels high a label may grow when its lines need more room than the layout
// gives it: a label in a group box stops at the box's frame (what it cannot show there is
// cut), one in the window at the window's bottom. Never less than its layout height.
int TallestHeight(const WindowLayout& layout, const ControlLayout& control);

// Controls that do something take the focus and are activated from the keyboard: edit
// boxes, buttons, picture buttons and hyperlinks.
bool TakesFocus(ControlKind kind);

// The window's controls that take the focus, in the order the keyboard visits them: the
// layout's order, which is the window's reading order. The first takes the focus when the
// window opens.
std::vector<const ControlLayout*> KeyboardOrder(const WindowLayout& layout);

// What a screen reader calls a control whose caption does not name it: its own accessible
// name, or the caption of the label that names it. Empty: its caption is its name.
std::string_view AccessibleNameOf(const WindowLayout& layout, const ControlLayout& control);
// What describes the control: the captions of the labels that describe it, as `captionOf`
// gives them now, one to a line (CR LF between them); empty when no label describes it.
Text DescriptionFrom(const WindowLayout& layout, const ControlLayout& control,
                     const std::function<Text(std::string_view label)>& captionOf);
// The same from the captions the layout gives the labels.
Text AccessibleDescriptionOf(const WindowLayout& layout, const ControlLayout& control);
// Whether the label is one that describes the control.
bool DescribedBy(const ControlLayout& control, std::string_view label);

}  // namespace zonvex
