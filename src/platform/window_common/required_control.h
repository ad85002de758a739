// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window system is only ever asked for controls its windows' layouts have. A name that is
// not there is a mistake in the program; answered with nothing, a misspelt name would go
// unnoticed, so every window system stops on it instead. (A control of a window that is not
// open is another matter: asking for it is harmless and answers nothing.)
#include <string>
#include <string_view>

#include "platform/interface/window_system.h"

namespace zonvex {

// Names the window and the control, for reporting that mistake.
std::string UnknownControlMessage(const WindowLayout& layout, std::string_view control);

// Writes that report to the error output and aborts unless the layout has the control.
void RequireControl(const WindowLayout& layout, std::string_view control);

}  // namespace zonvex
