// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every window system reads of the layout tables alike: which layout is a window's,
// the order a window's controls are built in, and the name a window goes by for tools,
// tests and reports.
#include <span>
#include <string_view>
#include <vector>

#include "platform/window_system.h"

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

}  // namespace zonvex
