// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system on plain Win32: windows and controls are built from the layout tables,
// with the standard control classes ("Edit", "Button", "Static"), so the skin library and
// tests recognise them. Every coordinate of the layouts is scaled to the display's DPI.
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "platform/win32/accessibility.h"
#include "platform/win32/controls.h"
#include "platform/win32/win32_keyboard_and_access.h"
#include "platform/interface/window_system.h"
#include "platform/window_common/window_bookkeeping.h"

namespace zonvex::win32 {

// The window class of the program's own windows.
inline constexpr wchar_t kWindowClass[] = L"ZonvexWindow";
// The property a control or an announcer keeps its window system under, for the procedure
// that goes before its own.
inline constexpr wchar_t kWindowSystemProperty[] = L"Zonvex.WindowSystem";

// What a control of an open window is to the Win32 window system.
struct Win32Control {
    const ControlLayout* layout = nullptr;
    HWND hwnd = nullptr;
    Text caption;
    std::unique_ptr<ControlBehaviour> behaviour;
    // What screen readers are told where the system's own object does not say it (nothing:
    // the system's object alone).
    std::shared_ptr<AccessibleAnswers> accessible;
};

// What the Win32 window system made for an open window.
struct Win32OpenWindow {
    struct Timer {
        std::string_view name;
        UINT_PTR id = 0;
        int period = 0;
    };
    HWND hwnd = nullptr;
    int dpi = 96;  // what it is laid out for
    // What screen readers are told of the window itself: a window named by its title, as
    // Windows says of every top-level window (which Wine leaves unanswered).
    std::shared_ptr<AccessibleAnswers> frame;
    HWND focus = nullptr;  // the control that had the focus when the window was last left
    // What announce() tells screen readers through: a child that draws nothing, an alert
    // named by the text. Made at the window's first announcement.
    HWND announcer = nullptr;
    std::shared_ptr<AccessibleAnswers> announcement;
    std::map<std::string, Win32Control, std::less<>> controls;
    std::map<std::string, Timer, std::less<>> timers;
};

class Win32WindowSystem final : public WindowBookkeeping<Win32OpenWindow> {
public:
    Win32WindowSystem(std::span<const WindowLayout> layouts, Dispatcher dispatch);
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    void open(Window) override;
    Text text(Window, std::string_view control) const override;
    void setText(Window, std::string_view control, const Text&) override;
    void setDescription(Window, std::string_view control, const Text&) override;
    void announce(Window, const Text&) override;
    void message(const Text&) override;
    std::optional<bool> ask(const Text&) override;
    std::optional<Text> browseFolder(const Text& prompt) override;
    [[noreturn]] void fatal(const Text&) override;

    // Runs the message loop until the last window of the program is destroyed.
    int run();
    // Dialog-style keyboard handling of a message the loop took, before it is dispatched:
    // Tab and Shift+Tab move the focus in layout order, Enter presses the focused control,
    // and the rest of the dialog keys are the system's (IsDialogMessage). True when the
    // message was handled so.
    bool keyboardMessage(MSG&);

    // The top-level window of an open window, or nullptr.
    HWND window(Window) const;
    // A control of an open window (timers have none), or nullptr.
    HWND control(Window, std::string_view name) const;
    // The program's own mouse pointer.
    HCURSOR pointer() const { return pointer_; }
    // Layout pixels to device pixels, at the DPI windows open at, or at the one a window is
    // laid out for now.
    int scale(int pixels) const;
    int scale(Window, int pixels) const;
    // How a worker wakes the user-interface thread once its work is done (PostMessageW by
    // default); tests give one that fails. Set before any work is started.
    using PostWake = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
    void setWakePoster(PostWake post) { postWake_ = post; }

private:
    // A box of message()'s kind with those buttons; the button that closed it.
    int box(const Text& text, UINT buttons);
    using Control = Win32Control;
    using OpenWindow = Win32OpenWindow;

    void build(Window);
    const Control* controlOf(HWND) const;
    Control* find(Window, std::string_view name);
    const Control* find(Window, std::string_view name) const;
    std::optional<Window> windowOf(HWND top) const;
    void dispatch(Window, std::string_view control, Event);
    // Runs an event's handler (or what background work applies); windows it closes go after.
    void runHandler(const std::function<void()>& handler);
    void showCaption(Control&, const WindowLayout&, int dpi);
    std::unique_ptr<ControlBehaviour> behaviourOf(Window, const ControlLayout&, const Metrics&);
    // What controls are drawn with at a DPI, made when first needed.
    const Metrics& metricsFor(int dpi);
    // Lays the window out again for a DPI: its place (the one Windows suggests, if any),
    // every control's place, fonts, lines and picture; the skin follows (kDpiProperty).
    void rescale(Window, int dpi, const RECT* suggested);
    static int WindowDpi(HWND);
    bool setPointer(HWND top, HWND target) const;
    void activateFocused(Window);
    // The controls the label `name` describes are described anew, from its caption now.
    void describeAnew(Window, std::string_view name);

    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK WorkWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AnnouncerProcedure(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK ControlProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT windowMessage(HWND, UINT, WPARAM, LPARAM);
    // One for each message a window of the program's own answers itself: the answer, or
    // nothing to leave the message to DefWindowProcW. (onActivate, onSetFocus and
    // onGetObject are the keyboard's and screen readers', win32_keyboard_and_access.cpp.)
    using Answer = std::optional<LRESULT>;
    Answer onDpiChanged(HWND, WPARAM, LPARAM);
    Answer onGetObject(HWND, WPARAM, LPARAM);
    Answer onCommand(HWND, WPARAM, LPARAM);
    Answer onTimer(HWND, WPARAM);
    Answer onDrawItem(LPARAM) const;
    Answer onSetCursor(HWND, WPARAM, LPARAM) const;
    Answer onActivate(HWND, WPARAM);
    Answer onSetFocus(HWND);
    Answer onClose(HWND);
    Answer onDestroyMessage(HWND);
    Answer onNcDestroy(HWND);
    LRESULT controlMessage(HWND, UINT, WPARAM, LPARAM);
    void runTimer(OpenWindow&, Timer&, int ms) override;
    void stopTimer(OpenWindow&, Timer&) override;
    void destroyLater(OpenWindow&) override;
    void workStarted() override;

    std::set<HWND> closing_;  // closed, destroyed once no handler runs
    int running_ = 0;         // handlers running, nested ones included
    bool writing_ = false;    // the program is writing an edit box's text
    bool destroying_ = false;
    int dpi_ = 96;  // the DPI windows open at: the system's
    std::map<int, Metrics> metrics_;
    HCURSOR pointer_ = nullptr;
    // A message-only window that finished background work is posted to: message boxes'
    // own loops dispatch it too, which a message to the thread alone would not get.
    HWND workWindow_ = nullptr;
    std::atomic<PostWake> postWake_ = &PostMessageW;
};

}  // namespace zonvex::win32
