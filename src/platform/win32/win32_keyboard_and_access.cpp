// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_keyboard_and_access.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <vector>

#include "platform/win32/win32_window_system.h"
#include "platform/window_common/required_control.h"
#include "platform/window_common/window_layouts.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::win32 {

using windows_platform::Wide;

namespace {

constexpr Subclass kAnnouncerSubclass{L"Zonvex.Announcer", &AnnouncerProcedure};

// A control of the window by its name (timers have none), or nullptr.
const Win32Control* ControlNamed(const Win32OpenWindow& open, std::string_view name) {
    auto c = open.controls.find(name);
    return c == open.controls.end() ? nullptr : &c->second;
}

}  // namespace

// The keyboard.

HWND FirstFocus(const WindowLayout& l, const Win32OpenWindow& open) {
    const std::vector<const ControlLayout*> order = KeyboardOrder(l);
    const Win32Control* first = order.empty() ? nullptr : ControlNamed(open, order.front()->name);
    return first ? first->hwnd : nullptr;
}

HWND FocusToRestore(const WindowLayout& l, const Win32OpenWindow& open) {
    return open.focus && IsWindow(open.focus) && IsChild(open.hwnd, open.focus) ? open.focus : FirstFocus(l, open);
}

bool MoveFocus(const WindowLayout& l, const Win32OpenWindow& open, bool backwards) {
    std::vector<const Win32Control*> stops;
    for (const ControlLayout* c : KeyboardOrder(l))
        if (const Win32Control* control = ControlNamed(open, c->name);
            control && control->hwnd && IsWindowEnabled(control->hwnd) && IsWindowVisible(control->hwnd))
            stops.push_back(control);
    if (stops.empty()) return false;
    size_t next = 0;
    const HWND focus = GetFocus();
    if (auto at = std::find_if(stops.begin(), stops.end(), [focus](const Win32Control* c) { return c->hwnd == focus; });
        at != stops.end())
        next = (static_cast<size_t>(at - stops.begin()) + (backwards ? stops.size() - 1 : 1)) % stops.size();
    SetFocus(stops[next]->hwnd);
    if (stops[next]->layout->kind == ControlKind::EditBox) SendMessageW(stops[next]->hwnd, EM_SETSEL, 0, -1);
    return true;
}

bool Win32WindowSystem::keyboardMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    // Messages of the program's own windows only: the work window and a message box's or
    // folder dialog's own loop are left alone.
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    const std::optional<Window> window = top ? windowOf(top) : std::nullopt;
    if (!window) return false;
    // Tab follows the layout's order rather than the system's (the order the controls
    // stand in, where a later one stands above an earlier one that it overlaps).
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB &&
        MoveFocus(layout(*window), open_.at(*window), GetKeyState(VK_SHIFT) < 0))
        return true;
    return IsDialogMessageW(top, &msg);
}

// Enter (the dialog's IDOK) presses the focused button or follows the focused hyperlink,
// through the very event a click raises.
void Win32WindowSystem::activateFocused(Window window) {
    const Control* c = controlOf(GetFocus());
    if (!c || GetAncestor(c->hwnd, GA_ROOT) != this->window(window)) return;
    switch (c->layout->kind) {
        case ControlKind::Button:
        case ControlKind::PictureButton: dispatch(window, c->layout->name, Event::Clicked); break;
        case ControlKind::Hyperlink: dispatch(window, c->layout->name, Event::Pressed); break;
        default: break;
    }
}

// The focus goes back to the control that had it, or to the first one, never to the
// frame: as a dialog's.
Win32WindowSystem::Answer Win32WindowSystem::onActivate(HWND hwnd, WPARAM w) {
    auto window = windowOf(hwnd);
    if (!window) return std::nullopt;
    OpenWindow& open = open_.at(*window);
    if (LOWORD(w) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(hwnd, focus)) open.focus = focus;
        return 0;
    }
    if (HIWORD(w)) return std::nullopt;  // minimised
    HWND focus = FocusToRestore(layout(*window), open);
    if (!focus) return std::nullopt;
    SetFocus(focus);
    return 0;
}

// The frame itself given the focus hands it on to its control, as a dialog does.
Win32WindowSystem::Answer Win32WindowSystem::onSetFocus(HWND hwnd) {
    auto window = windowOf(hwnd);
    if (!window) return std::nullopt;
    if (HWND to = FocusToRestore(layout(*window), open_.at(*window))) SetFocus(to);
    return 0;
}

// What screen readers are told.

std::shared_ptr<AccessibleAnswers> WindowAnswers(const WindowLayout& l) {
    return std::make_shared<AccessibleAnswers>(AccessibleAnswers{Wide(l.title), {}, ROLE_SYSTEM_WINDOW});
}

// Buttons are named by their window texts, and the system says what they are. The others
// answer for themselves: an edit box or the picture button by the name the layout gives
// it, a hyperlink (a Static to the system) as a link, and whatever the layout describes by
// the label that describes it.
std::shared_ptr<AccessibleAnswers> ControlAnswers(const WindowLayout& l, const ControlLayout& c) {
    AccessibleAnswers answers;
    answers.name = Wide(AccessibleNameOf(l, c));
    answers.description = Wide(AccessibleDescriptionOf(l, c));
    switch (c.kind) {
        case ControlKind::EditBox: answers.role = ROLE_SYSTEM_TEXT; break;
        case ControlKind::PictureButton: answers.role = ROLE_SYSTEM_PUSHBUTTON; break;
        case ControlKind::GroupBox: answers.role = ROLE_SYSTEM_GROUPING; break;
        case ControlKind::Hyperlink:
            answers.role = ROLE_SYSTEM_LINK;
            answers.link = true;
            break;
        case ControlKind::Button:
        case ControlKind::TransparentLabel:
        case ControlKind::Timer: break;
    }
    if (answers.name.empty() && answers.description.empty() && !answers.link) return nullptr;
    return std::make_shared<AccessibleAnswers>(std::move(answers));
}

void Describe(Win32Control& c, const std::wstring& description) {
    if (!c.accessible) c.accessible = std::make_shared<AccessibleAnswers>();
    if (c.accessible->description == description) return;
    c.accessible->description = description;
    NotifyScreenReaders(EVENT_OBJECT_DESCRIPTIONCHANGE, c.hwnd);
}

Win32WindowSystem::Answer Win32WindowSystem::onGetObject(HWND hwnd, WPARAM w, LPARAM l) {
    auto window = windowOf(hwnd);
    if (!window) return std::nullopt;
    if (const LRESULT answer = AnswerGetObject(hwnd, w, l, open_.at(*window).frame, OBJID_WINDOW)) return answer;
    return std::nullopt;
}

void Win32WindowSystem::setDescription(Window window, std::string_view name, const Text& text) {
    RequireControl(layout(window), name);
    if (Control* c = find(window, name)) Describe(*c, Wide(text));
}

void Win32WindowSystem::describeAnew(Window window, std::string_view name) {
    const WindowLayout& l = layout(window);
    for (const ControlLayout& described : l.controls)
        if (DescribedBy(described, name))
            if (Control* target = find(window, described.name))
                Describe(*target, Wide(DescriptionFrom(l, described, [&](std::string_view label) {
                             return text(window, label);
                         })));
}

void Win32WindowSystem::announce(Window window, const Text& text) {
    auto it = open_.find(window);
    if (it == open_.end()) return;
    OpenWindow& open = it->second;
    const std::wstring said = Wide(text);
    if (!open.announcer) {
        // Visible, for screen readers pass over what is hidden, and of no size: it draws nothing.
        open.announcer = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0, open.hwnd,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!open.announcer) return;
        open.announcement = std::make_shared<AccessibleAnswers>();
        open.announcement->role = ROLE_SYSTEM_ALERT;
        SetPropW(open.announcer, kWindowSystemProperty, this);
        kAnnouncerSubclass.attach(open.announcer);
    }
    open.announcement->name = said;
    SetWindowTextW(open.announcer, said.c_str());
    NotifyScreenReaders(EVENT_SYSTEM_ALERT, open.announcer);
}

LRESULT CALLBACK AnnouncerProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCDESTROY) {
        RemovePropW(hwnd, kWindowSystemProperty);
        return kAnnouncerSubclass.last(hwnd, message, w, l);
    }
    if (message == WM_GETOBJECT)
        if (auto* self = static_cast<Win32WindowSystem*>(GetPropW(hwnd, kWindowSystemProperty)))
            for (const auto& [window, open] : self->open_)
                if (open.announcer == hwnd)
                    if (const LRESULT answer = AnswerGetObject(hwnd, w, l, open.announcement)) return answer;
    return kAnnouncerSubclass.next(hwnd, message, w, l);
}

}  // namespace zonvex::win32
