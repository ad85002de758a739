// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing that the Win32 window system and the Windows skin library do alike, on the
// Windows API alone (the skin library is a DLL of its own and links nothing of ours).
#include <windows.h>

namespace zonvex::win32 {

// A 32-bit bitmap of width x height pixels, top row first, and where its pixels are: four
// bytes each, blue, green, red, alpha, for the caller to fill. Nothing when the system has
// no room for it.
inline HBITMAP CreateTopDownBitmap(int width, int height, unsigned char** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *pixels = static_cast<unsigned char*>(bits);
    return bitmap;
}

// A control's whole rectangle and its client area, both in the coordinates its window DC
// draws in: the frame (an edit box's border) is what lies between the two.
struct Frame {
    RECT outer, client;
};
inline Frame FrameOf(HWND hwnd) {
    Frame f;
    GetWindowRect(hwnd, &f.outer);
    GetClientRect(hwnd, &f.client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&f.client), 2);
    OffsetRect(&f.client, -f.outer.left, -f.outer.top);
    OffsetRect(&f.outer, -f.outer.left, -f.outer.top);
    return f;
}

}  // namespace zonvex::win32
