// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32_drawing/drawing.h"

#include <algorithm>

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

int DpiOf(HWND hwnd) {
    if (HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr)
        if (const auto laidOut = reinterpret_cast<INT_PTR>(GetPropW(root, kDpiProperty)); laidOut > 0)
            return static_cast<int>(laidOut);
    // Windows 10 1607 and later say it of each window; older ones, of the whole screen.
    using ForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = reinterpret_cast<ForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (forWindow && hwnd)
        if (const UINT dpi = forWindow(hwnd); dpi > 0) return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

void DrawFocusMark(HDC dc, const RECT& r, COLORREF colour, int dpi, int radius) {
    const int width = std::max(1, Scaled(2, dpi));
    auto region = [](const RECT& box, int corner) {
        return corner > 0 ? CreateRoundRectRgn(box.left, box.top, box.right + 1, box.bottom + 1, 2 * corner, 2 * corner)
                          : CreateRectRgn(box.left, box.top, box.right, box.bottom);
    };
    RECT inner = r;
    InflateRect(&inner, -width, -width);
    HRGN mark = region(r, radius);
    HRGN inside = region(inner, std::max(0, radius - width));
    CombineRgn(mark, mark, inside, RGN_DIFF);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRgn(dc, mark, brush);
    DeleteObject(brush);
    DeleteObject(inside);
    DeleteObject(mark);
}

}  // namespace zonvex::win32
