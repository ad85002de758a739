// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures (platform/window_common/pictures.h) as Windows takes them.
#include <windows.h>

#include "platform/window_common/pictures.h"

namespace zonvex::win32 {

// A 32-bit bitmap of a picture, top row first, premultiplied for drawing with alpha.
HBITMAP CreatePictureBitmap(const Picture& picture);
// The custom 32 x 32 colour mouse pointer.
HCURSOR CreatePointer();

}  // namespace zonvex::win32
