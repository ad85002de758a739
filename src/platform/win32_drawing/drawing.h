// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing that the Win32 window system and the Windows skin library do alike, on the
// Windows API alone: a static library, so the skin library stays one DLL that needs no
// other of ours.
#include <windows.h>

namespace zonvex::win32 {

// A 32-bit bitmap of width x height pixels, top row first, and where its pixels are: four
// bytes each, blue, green, red, alpha, for the caller to fill. Nothing when the system has
// no room for it.
HBITMAP CreateTopDownBitmap(int width, int height, unsigned char** pixels);

// A control's whole rectangle and its client area, both in the coordinates its window DC
// draws in: the frame (an edit box's border) is what lies between the two.
struct Frame {
    RECT outer, client;
};
Frame FrameOf(HWND hwnd);

}  // namespace zonvex::win32
