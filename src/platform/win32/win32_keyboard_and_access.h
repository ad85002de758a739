// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's way through the Win32 window system's windows, and what screen readers are
// told of them: the order Tab follows, where the focus goes back to, the names, roles and
// descriptions of windows and controls, and announcements. The window system's members
// that do these (keyboardMessage, setDescription, announce, what the window answers to
// WM_ACTIVATE, WM_SETFOCUS and WM_GETOBJECT) are defined beside these, in
// win32_keyboard_and_access.cpp.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/interface/window_system.h"
#include "platform/win32/accessibility.h"

namespace zonvex::win32 {

struct Win32Control;
struct Win32OpenWindow;

// The first control of a window that the keyboard stops at, which has the focus when it
// opens; nullptr when none does.
HWND FirstFocus(const WindowLayout&, const Win32OpenWindow&);
// The control that had the focus when the window was last left, or its first one.
HWND FocusToRestore(const WindowLayout&, const Win32OpenWindow&);
// Tab: the focus moves to the next (or, backwards, the previous) control of the window that
// takes it, in the layout's order, among those enabled and shown; an edit box it comes to
// has its text selected. False when no control takes it.
bool MoveFocus(const WindowLayout&, const Win32OpenWindow&, bool backwards);

// What screen readers are told of a window itself: a window named by its title, as Windows
// says of every top-level window (which Wine leaves unanswered).
std::shared_ptr<AccessibleAnswers> WindowAnswers(const WindowLayout&);
// What screen readers are told of a control where the system's own object does not say it
// (nothing: the system's object alone).
std::shared_ptr<AccessibleAnswers> ControlAnswers(const WindowLayout&, const ControlLayout&);
// Gives the control the description and tells screen readers.
void Describe(Win32Control&, const std::wstring& description);

// The procedure before an announcer's own: it answers screen readers as the alert it was
// last made.
LRESULT CALLBACK AnnouncerProcedure(HWND, UINT, WPARAM, LPARAM);

}  // namespace zonvex::win32
