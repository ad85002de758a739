// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls' font on Windows.
#include <windows.h>

namespace zonvex::win32 {

// A font with Chinese glyphs, `pixels` device pixels high: the first of the faces the
// program prefers that the system has, else whatever it maps the Chinese character set to.
HFONT CreateUiFont(int pixels, bool underline);

}  // namespace zonvex::win32
