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

// The DPI a window is drawn at: the one the window system laid its top-level window out for
// (kept under kDpiProperty, which follows WM_DPICHANGED), else the one Windows gives the
// window (its monitor's, for a program aware of each monitor), else the system's.
inline constexpr wchar_t kDpiProperty[] = L"Zonvex.Dpi";
int DpiOf(HWND hwnd);
// Layout pixels (96 to the inch) to device pixels at `dpi`.
inline int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

// The focus mark: a frame two layout pixels wide at `dpi` just inside `r`, in `colour`, its
// corners rounded by `radius` device pixels (a control with rounded corners keeps them).
void DrawFocusMark(HDC dc, const RECT& r, COLORREF colour, int dpi, int radius = 0);

// What a control the program draws itself asks when it has the focus (the registered
// message kFocusMarkMessageName of control_look.h, sent to the control's top-level window,
// which the skin draws whether it subclassed the control before the window system or after):
// the paint DC is wParam and this lParam. A skin that draws the mark answers nonzero; else
// the control draws it in the system's highlight colour.
struct FocusMarkRequest {
    HWND control;
    RECT rect;   // in the DC's coordinates
    int radius;  // of its corners, in device pixels
};

}  // namespace zonvex::win32
