// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three windows as data: title, place and every control.
#include <span>

#include "platform/interface/window_system.h"

namespace zonvex {

std::span<const WindowLayout> Layouts();
const WindowLayout& LayoutOf(Window window);

}  // namespace zonvex
