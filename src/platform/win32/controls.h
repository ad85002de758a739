// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the Win32 window system: the standard control class and styles each kind
// is made with, and a small class for each kind with behaviour of its own, which the window
// system hands the messages its control is sent.
#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32_drawing/subclass.h"
#include "platform/interface/window_system.h"

namespace zonvex::win32 {

// The standard control class of a kind ("Edit", "Button", "Static"), so that skins and
// tests recognise it; nothing for a timer.
const wchar_t* ClassOf(ControlKind kind);
DWORD StyleOf(ControlKind kind);
DWORD ExtendedStyleOf(ControlKind kind);

// The window system's procedure before each control's own: it hands the control's messages
// to the control's behaviour (defined with the window system).
LRESULT CALLBACK ControlProcedure(HWND, UINT, WPARAM, LPARAM);
inline constexpr Subclass kControlSubclass{L"Zonvex.Control", &ControlProcedure};

class ControlBehaviour {
public:
    virtual ~ControlBehaviour() = default;
    // The answer to a message the control is sent; by default the standard control's own.
    virtual LRESULT message(HWND, UINT, WPARAM, LPARAM);
};

// A group box holds its controls: what they tell their parent goes on to the window, and
// behind them it shows what its parent shows.
class GroupBox final : public ControlBehaviour {
public:
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;
};

// An edit box taller than its line shows the line in its middle: the room above and below
// is frame, in the box's own colour, and takes the mouse like the text.
class EditBox final : public ControlBehaviour {
public:
    explicit EditBox(int lineHeight) : lineHeight_(lineHeight) {}
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;

private:
    void paintMargins(HWND);
    int lineHeight_;  // device pixels
};

// A label draws its caption itself, with its lines kept the layout's distance apart, over
// what its parent says stands behind it.
class Label : public ControlBehaviour {
public:
    Label(HFONT font, int linePitch) : font_(font), linePitch_(linePitch) {}
    // Shows `shown` (what the label keeps of its caption), which becomes its window text
    // (what a screen reader reads); the label grows downwards from width x height device
    // pixels when its lines need more room, up to `tallest`.
    void show(HWND, std::wstring shown, int width, int height, int tallest);
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;

private:
    void paint(HWND);
    HFONT font_;
    int linePitch_;  // device pixels
    std::wstring shown_;
};

// A hyperlink acts when the left button goes down on it, not when it is released.
class Hyperlink final : public Label {
public:
    Hyperlink(HFONT font, int linePitch, std::function<void()> onPress)
        : Label(font, linePitch), onPress_(std::move(onPress)) {}
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;

private:
    std::function<void()> onPress_;
};

// A button that is a picture, drawn with its alpha over what stands behind it; its parent
// has it drawn (WM_DRAWITEM).
class PictureButton final : public ControlBehaviour {
public:
    // `bitmap`, premultiplied, is `width` x `height` pixels and outlives the button.
    PictureButton(HBITMAP bitmap, int width, int height) : bitmap_(bitmap), width_(width), height_(height) {}
    void draw(const DRAWITEMSTRUCT&) const;

private:
    HBITMAP bitmap_;
    int width_, height_;
};

}  // namespace zonvex::win32
