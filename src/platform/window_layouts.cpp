// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_layouts.h"

#include <cstdlib>

namespace zonvex {

// A Window value outside the three cases gets the generic name.
std::string_view WindowName(Window window) {
    switch (window) {
        case Window::Start: return "StartWindow";
        case Window::Main: return "MainWindow";
        case Window::Download: return "DownloadWindow";
    }
    return "a window";
}

// The first matching layout wins; no match ends the program.
const WindowLayout& LayoutOf(std::span<const WindowLayout> layouts, Window window) {
    for (const auto& l : layouts)
        if (l.window == window) return l;
    std::abort();
}

// Group boxes are collected in a first pass so that their children find them already built, and
// the rest come in a second pass, each in the layout's order.
std::vector<const ControlLayout*> BuildingOrder(const WindowLayout& layout) {
    std::vector<const ControlLayout*> order;
    order.reserve(layout.controls.size());
    for (bool groups : {true, false})
        for (const ControlLayout& c : layout.controls)
            if ((c.kind == ControlKind::GroupBox) == groups) order.push_back(&c);
    return order;
}

}  // namespace zonvex
