// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_common/required_control.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window_common/window_layouts.h"

namespace zonvex {

// For example, the main window and "Ok" give: MainWindow has no control "Ok".
std::string UnknownControlMessage(const WindowLayout& layout, std::string_view control) {
    return std::string(WindowName(layout.window)) + " has no control \"" + std::string(control) + "\"";
}

// The report is flushed before abort, which does not flush open streams.
void RequireControl(const WindowLayout& layout, std::string_view control) {
    if (layout.control(control)) return;
    std::fprintf(stderr, "%s\n", UnknownControlMessage(layout, control).c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace zonvex
