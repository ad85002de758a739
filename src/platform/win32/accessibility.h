// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers are told of a control whose window text and class do not say it all:
// an edit box or picture button named by data of the layout, a hyperlink (a Static to the
// system) that is a link one can press, a group box described by the hint beside it. The
// control answers WM_GETOBJECT with the system's own accessible object for it, with these
// few answers put in front; everything else is the system's.
#include <windows.h>

#include <string>

namespace zonvex::win32 {

// Posted to a hyperlink when a screen reader asks for its default action: it presses itself
// from the message loop, as a click would.
inline constexpr UINT kPressMessage = WM_APP + 3;

struct AccessibleAnswers {
    std::wstring name;         // empty: the system's (the window text)
    std::wstring description;  // empty: the system's
    LONG role = 0;             // 0: the system's
    bool link = false;         // focusable, linked, and pressed by its default action
};

// The answer to WM_GETOBJECT for the control's client area, or 0 to leave it to the control
// (also when the system's accessibility library is missing).
LRESULT AnswerGetObject(HWND control, WPARAM w, LPARAM l, const AccessibleAnswers& answers);

}  // namespace zonvex::win32
