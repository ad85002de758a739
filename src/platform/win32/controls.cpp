// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/controls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/window_common/control_look.h"
#include "platform/win32/accessibility.h"
#include "platform/win32_drawing/drawing.h"
#include "platform/win32/label_lines.h"

namespace zonvex::win32 {

// A timer has no window class of its own, so it falls through to nullptr.
const wchar_t* ClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::EditBox: return WC_EDITW;
        case ControlKind::Button:
        case ControlKind::GroupBox:
        case ControlKind::PictureButton: return WC_BUTTONW;
        case ControlKind::TransparentLabel:
        case ControlKind::Hyperlink: return WC_STATICW;
        case ControlKind::Timer: break;
    }
    return nullptr;
}

// Every kind starts from a visible child that clips its siblings; a timer gets only that.
DWORD StyleOf(ControlKind kind) {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    switch (kind) {
        case ControlKind::EditBox: return child | WS_TABSTOP | ES_AUTOHSCROLL;
        case ControlKind::Button: return child | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE;
        case ControlKind::GroupBox: return child | WS_CLIPCHILDREN | BS_GROUPBOX;
        case ControlKind::PictureButton: return child | WS_TABSTOP | BS_OWNERDRAW;
        // Labels take the mouse (SS_NOTIFY), so that their pointer shows over them.
        case ControlKind::TransparentLabel: return child | SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
        // A hyperlink is a stop of the keyboard, as the buttons are.
        case ControlKind::Hyperlink: return child | WS_TABSTOP | SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
        case ControlKind::Timer: break;
    }
    return child;
}

DWORD ExtendedStyleOf(ControlKind kind) {
    if (kind == ControlKind::EditBox) return WS_EX_CLIENTEDGE;
    if (kind == ControlKind::GroupBox) return WS_EX_CONTROLPARENT;  // tab into the controls it holds
    return 0;
}

// Passes the message on down the subclass chain, so a control with no behaviour of its own acts as
// its standard class does.
LRESULT ControlBehaviour::message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    return kControlSubclass.next(hwnd, message, w, l);
}

// The message is registered once per process. The root window's skin answers nonzero when it drew
// the mark itself; on zero, the mark is drawn here in the system highlight colour.
void MarkFocus(HWND control, HDC dc, const RECT& r, int radius) {
    static const UINT focusMark = RegisterWindowMessageW(kFocusMarkMessageName);
    FocusMarkRequest request{control, r, radius};
    if (!SendMessageW(GetAncestor(control, GA_ROOT), focusMark, reinterpret_cast<WPARAM>(dc),
                      reinterpret_cast<LPARAM>(&request)))
        DrawFocusMark(dc, r, GetSysColor(COLOR_HIGHLIGHT), DpiOf(control), radius);
}

// Controls inside the box have the box as their parent, so their notifications and colour requests
// reach it first; they are passed on so the window handles them as if the box were not there.
LRESULT GroupBox::message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            return SendMessageW(GetParent(hwnd), message, w, l);
        // The WPARAM of WM_SETCURSOR is the window under the pointer, so anything but the box
        // itself is a control it holds.
        case WM_SETCURSOR:
            // Asked for a control inside it: the window decides, else the control's own.
            if (reinterpret_cast<HWND>(w) != hwnd) return SendMessageW(GetParent(hwnd), message, w, l);
            break;
        // The box is filled with the brush its parent gives for a static control, so it shows what
        // its parent shows; with no brush, the button face colour is used.
        case WM_ERASEBKGND: {
            auto dc = reinterpret_cast<HDC>(w);
            auto brush = reinterpret_cast<HBRUSH>(
                SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC, w, reinterpret_cast<LPARAM>(hwnd)));
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            return TRUE;
        }
    }
    return ControlBehaviour::message(hwnd, message, w, l);
}

LRESULT EditBox::message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        // The standard frame is worked out first, then the client area is shrunk evenly to the
        // line height. For example, a 30 pixel client with a 16 pixel line leaves 14 spare: 7
        // above and 7 below. With 15 spare, 7 go above and 8 below. With 1 or less spare, nothing
        // changes.
        case WM_NCCALCSIZE: {
            const LRESULT result = kControlSubclass.next(hwnd, message, w, l);
            RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];  // a RECT alone when w is 0
            const int spare = static_cast<int>(client.bottom - client.top) - lineHeight_;
            if (spare > 1) {
                client.top += spare / 2;
                client.bottom -= spare - spare / 2;
            }
            return result;
        }
        // The system paints the border first, and then the margins made by WM_NCCALCSIZE are
        // painted over, because the system leaves them unpainted.
        case WM_NCPAINT: {
            const LRESULT result = kControlSubclass.next(hwnd, message, w, l);
            paintMargins(hwnd);
            return result;
        }
        // The margins are non-client, so they hit-test as border or nowhere; reporting client
        // there lets clicks and the I-beam pointer work on them as on the text.
        case WM_NCHITTEST: {
            const LRESULT hit = kControlSubclass.next(hwnd, message, w, l);
            return hit == HTBORDER || hit == HTNOWHERE ? HTCLIENT : hit;
        }
    }
    return ControlBehaviour::message(hwnd, message, w, l);
}

// The margins span the client width between the border edge and the text line, in the brush the
// parent gives for an edit box, else the window colour. The window DC is used because they lie
// outside the client area.
void EditBox::paintMargins(HWND hwnd) {
    const auto [outer, client] = FrameOf(hwnd);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    HDC dc = GetWindowDC(hwnd);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    const RECT above{client.left, outer.top + edge, client.right, client.top};
    const RECT below{client.left, client.bottom, client.right, outer.bottom - edge};
    FillRect(dc, &above, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    FillRect(dc, &below, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(hwnd, dc);
}

// The line count is measured in the label's own font before it is drawn, so the height matches
// what paint will lay out.
void Label::show(HWND hwnd, std::wstring shown, int width, int height, int tallest) {
    shown_ = std::move(shown);
    SetWindowTextW(hwnd, shown_.c_str());
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font_);
    const int lines = static_cast<int>(LabelLines(dc, shown_, width).size());
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // The lines' height is kept between `height` and `tallest` (never below `height`). With height
    // 20, tallest 60 and a pitch of 18: one line gives 20, three give 54, five give 60.
    height = std::clamp(lines * linePitch_, height, std::max(height, tallest));
    RECT r;
    GetClientRect(hwnd, &r);
    // The client area's top is 0, so its bottom is the current height; the window is resized only
    // when the height differs.
    if (r.bottom != height) SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT Label::message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        // WM_PRINTCLIENT passes the target DC in WPARAM, so the label draws straight into it.
        case WM_PRINTCLIENT: paint(hwnd, reinterpret_cast<HDC>(w)); return 0;
        case WM_ERASEBKGND: return TRUE;  // painted whole with its caption
    }
    return ControlBehaviour::message(hwnd, message, w, l);
}

void Label::paint(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    // What stands behind the label: its parent says (a skin answers with its picture).
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    // With no brush, nothing is filled; because WM_ERASEBKGND does nothing, whatever was behind
    // the label stays.
    if (brush) FillRect(dc, &r, brush);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, font_);
    int y = 0;
    // Lines are wrapped to the client width and drawn from the left edge, one pitch apart, with no
    // background behind the glyphs.
    for (const std::wstring& line : LabelLines(dc, shown_, r.right)) {
        TextOutW(dc, 0, y, line.data(), static_cast<int>(line.size()));
        y += linePitch_;
    }
    SelectObject(dc, old);
    if (GetFocus() == hwnd) MarkFocus(hwnd, dc, r, 0);  // a hyperlink the keyboard has reached
}

LRESULT Hyperlink::message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    // Pressed by the left button going down, by Space or Enter while it has the focus (not
    // again while the key repeats), or by a screen reader's default action.
    const bool keyPress = message == WM_KEYDOWN && (w == VK_SPACE || w == VK_RETURN) && !(l & (1 << 30));
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || keyPress || message == kPressMessage) {
        // A copy runs: what it does may close the window, and this hyperlink with it.
        const std::function<void()> press = onPress_;
        press();
        return 0;
    }
    // Focus changes repaint the link so the focus mark that paint draws appears or goes away.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) InvalidateRect(hwnd, nullptr, TRUE);
    return Label::message(hwnd, message, w, l);
}

void PictureButton::draw(const DRAWITEMSTRUCT& item) const {
    const RECT& r = item.rcItem;
    // The parent's button brush is filled in first, so the picture's transparent parts show what
    // stands behind the button.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(item.hwndItem), WM_CTLCOLORBTN,
                                                       reinterpret_cast<WPARAM>(item.hDC),
                                                       reinterpret_cast<LPARAM>(item.hwndItem)));
    FillRect(item.hDC, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, bitmap_);
    // When pressed, the picture is drawn one pixel right and down.
    const int pressed = (item.itemState & ODS_SELECTED) ? 1 : 0;
    // AC_SRC_ALPHA with full constant alpha uses each pixel's own alpha, which needs the
    // premultiplied bitmap the metrics hold. The bitmap's size_ is stretched to the button's
    // rectangle.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    SetStretchBltMode(item.hDC, HALFTONE);
    GdiAlphaBlend(item.hDC, r.left + pressed, r.top + pressed, r.right - r.left, r.bottom - r.top, memory, 0, 0,
                  size_.cx, size_.cy, blend);
    SelectObject(memory, old);
    DeleteDC(memory);
    // The picture keeps its look: the mark follows its rounded outline.
    if (item.itemState & ODS_FOCUS) MarkFocus(item.hwndItem, item.hDC, r, radius_);
}

}  // namespace zonvex::win32
