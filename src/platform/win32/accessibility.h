// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers are told of a control whose window text and class do not say it all:
// an edit box or picture button named by data of the layout, a hyperlink (a Static to the
// system) that is a link one can press, a group box described by the hint beside it. The
// control answers WM_GETOBJECT with the system's own accessible object for it, with these
// few answers put in front; everything else is the system's.
#include <windows.h>

#include <memory>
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

// The answer to WM_GETOBJECT for the control's client area (or for `object`, such as a
// top-level window's OBJID_WINDOW), or 0 to leave it to the control (also when the system's
// accessibility library is missing). The object answers from `answers` as they are when it
// is asked, so a screen reader that keeps it hears changes.
LRESULT AnswerGetObject(HWND control, WPARAM w, LPARAM l, std::shared_ptr<const AccessibleAnswers> answers,
                        LONG object = OBJID_CLIENT);

// Tells screen readers that the object of the control's client area changed (an
// EVENT_OBJECT_* or EVENT_SYSTEM_* event).
void NotifyScreenReaders(DWORD event, HWND control);

}  // namespace zonvex::win32
