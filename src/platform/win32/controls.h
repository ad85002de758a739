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

// What controls are drawn with at one DPI, in device pixels; the window system keeps them
// for as long as windows use them.
struct Metrics {
    int dpi = 96;
    HFONT font = nullptr, linkFont = nullptr;
    int linePitch = 0;   // a label's lines stand this far apart
    int lineHeight = 0;  // an edit box's text line
    HBITMAP picture = nullptr;  // the picture button's, premultiplied
    SIZE pictureSize{};
    int pictureRadius = 0;  // of the picture's rounded corners
};

class ControlBehaviour {
public:
    virtual ~ControlBehaviour() = default;
    // The answer to a message the control is sent; by default the standard control's own.
    virtual LRESULT message(HWND, UINT, WPARAM, LPARAM);
    // The control is drawn at another DPI from now on (its window moved to another display).
    virtual void rescale(const Metrics&) {}
};

// Marks a control the program draws that has the focus: its window's skin does, else the
// mark is drawn in the system's highlight colour (win32_drawing/drawing.h).
void MarkFocus(HWND control, HDC dc, const RECT& r, int radius);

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
    explicit EditBox(const Metrics& m) : lineHeight_(m.lineHeight) {}
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;
    void rescale(const Metrics& m) override { lineHeight_ = m.lineHeight; }

private:
    void paintMargins(HWND);
    int lineHeight_;  // device pixels
};

// A label draws its caption itself, with its lines kept the layout's distance apart, over
// what its parent says stands behind it.
class Label : public ControlBehaviour {
public:
    explicit Label(const Metrics& m) : font_(m.font), linePitch_(m.linePitch) {}
    // Shows `shown` (what the label keeps of its caption), which becomes its window text
    // (what a screen reader reads); the label grows downwards from width x height device
    // pixels when its lines need more room, up to `tallest`.
    void show(HWND, std::wstring shown, int width, int height, int tallest);
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;
    void rescale(const Metrics& m) override {
        font_ = m.font;
        linePitch_ = m.linePitch;
    }

protected:
    HFONT font_;

private:
    // Draws the label into the DC: on WM_PAINT, and on WM_PRINTCLIENT (a picture of it).
    void paint(HWND, HDC);
    int linePitch_;  // device pixels
    std::wstring shown_;
};

// A hyperlink acts when the left button goes down on it, not when it is released.
class Hyperlink final : public Label {
public:
    Hyperlink(const Metrics& m, std::function<void()> onPress) : Label(m), onPress_(std::move(onPress)) {
        font_ = m.linkFont;
    }
    LRESULT message(HWND, UINT, WPARAM, LPARAM) override;
    void rescale(const Metrics& m) override {
        Label::rescale(m);
        font_ = m.linkFont;
    }

private:
    std::function<void()> onPress_;
};

// A button that is a picture, drawn with its alpha over what stands behind it; its parent
// has it drawn (WM_DRAWITEM).
class PictureButton final : public ControlBehaviour {
public:
    explicit PictureButton(const Metrics& m) { rescale(m); }
    // The picture as it is; with the focus, the mark along its rounded outline.
    void draw(const DRAWITEMSTRUCT&) const;
    void rescale(const Metrics& m) override {
        bitmap_ = m.picture;
        size_ = m.pictureSize;
        radius_ = m.pictureRadius;
    }

private:
    HBITMAP bitmap_ = nullptr;
    SIZE size_{};
    int radius_ = 0;
};

}  // namespace zonvex::win32
