// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/required_control.h"

#include <cstdio>
#include <cstdlib>

namespace zonvex {

namespace {

// These names match the windows' top-level objectNames; a Window value outside the three cases
// falls through to the generic "a window".
std::string_view WindowName(Window window) {
    switch (window) {
        case Window::Start: return "StartWindow";
        case Window::Main: return "MainWindow";
        case Window::Download: return "DownloadWindow";
    }
    return "a window";
}

}  // namespace

// For example, MainWindow and "Foo" give: MainWindow has no control "Foo".
std::string UnknownControlMessage(const WindowLayout& layout, std::string_view control) {
    return std::string(WindowName(layout.window)) + " has no control \"" + std::string(control) + "\"";
}

// A control name missing from the layout ends the program at once; stderr is flushed first because
// abort need not flush streams.
void RequireControl(const WindowLayout& layout, std::string_view control) {
    if (layout.control(control)) return;
    std::fprintf(stderr, "%s\n", UnknownControlMessage(layout, control).c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace zonvex
