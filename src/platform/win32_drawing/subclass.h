// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Subclassing a window: a procedure of ours goes before the window's own and hands on what it
// does not take. The window system and the skin library both subclass the same controls, so
// each keeps the procedure it replaced under a window property of its own name.
//
// Written here rather than taken from the common controls library: loading that library and
// its set-up cost every start of the program about 16 ms and 2.8 MiB under Wine, for what
// these few lines do. What they cannot do is take a procedure out from under one that went
// before it later; `detach` then leaves it, and it must hand everything on from then.
#include <windows.h>

namespace zonvex::win32 {

class Subclass {
public:
    // `property` names the window property that keeps the replaced procedure: one name for
    // each subclasser.
    constexpr Subclass(const wchar_t* property, WNDPROC procedure) : property_(property), procedure_(procedure) {}

    // Puts the procedure before the window's own; a window already subclassed so is left.
    void attach(HWND hwnd) const;
    // The answer of what the procedure replaced.
    LRESULT next(HWND hwnd, UINT message, WPARAM w, LPARAM l) const;
    // Hands the window's last message on and forgets the window: the procedure calls this
    // for WM_NCDESTROY.
    LRESULT last(HWND hwnd, UINT message, WPARAM w, LPARAM l) const;
    // Takes the procedure out again; false when another has gone before it since, and it
    // stays.
    bool detach(HWND hwnd) const;

private:
    const wchar_t* property_;
    WNDPROC procedure_;
};

}  // namespace zonvex::win32
