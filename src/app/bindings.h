// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which handler answers which event of which control: a table, like the layouts.
#include <string_view>

#include "program/program.h"

namespace zonvex {

// Runs the handler bound to the event. A hyperlink with no handler of its own opens the
// web address its layout gives it.
void Dispatch(Program& p, Window window, std::string_view control, Event event);

}  // namespace zonvex
