// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32_drawing/subclass.h"

namespace zonvex::win32 {

void Subclass::attach(HWND hwnd) const {
    if (GetPropW(hwnd, property_)) return;
    const LONG_PTR replaced = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure_));
    if (replaced) SetPropW(hwnd, property_, reinterpret_cast<HANDLE>(replaced));
}

LRESULT Subclass::next(HWND hwnd, UINT message, WPARAM w, LPARAM l) const {
    const auto replaced = reinterpret_cast<WNDPROC>(GetPropW(hwnd, property_));
    return replaced ? CallWindowProcW(replaced, hwnd, message, w, l) : DefWindowProcW(hwnd, message, w, l);
}

LRESULT Subclass::last(HWND hwnd, UINT message, WPARAM w, LPARAM l) const {
    const auto replaced = reinterpret_cast<WNDPROC>(GetPropW(hwnd, property_));
    detach(hwnd);
    RemovePropW(hwnd, property_);
    return replaced ? CallWindowProcW(replaced, hwnd, message, w, l) : DefWindowProcW(hwnd, message, w, l);
}

bool Subclass::detach(HWND hwnd) const {
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(procedure_)) return false;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(hwnd, property_)));
    RemovePropW(hwnd, property_);
    return true;
}

}  // namespace zonvex::win32
