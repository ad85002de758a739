// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32_drawing/drawing.h"

namespace zonvex::win32 {

HBITMAP CreateTopDownBitmap(int width, int height, unsigned char** pixels) {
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

Frame FrameOf(HWND hwnd) {
    Frame f;
    GetWindowRect(hwnd, &f.outer);
    GetClientRect(hwnd, &f.client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&f.client), 2);
    OffsetRect(&f.client, -f.outer.left, -f.outer.top);
    OffsetRect(&f.outer, -f.outer.left, -f.outer.top);
    return f;
}

}  // namespace zonvex::win32
