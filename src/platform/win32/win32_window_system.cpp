// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_window_system.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/window_common/control_look.h"
#include "platform/window_common/label_text.h"
#include "platform/window_common/message_box_text.h"
#include "platform/window_common/required_control.h"
#include "platform/win32/fonts.h"
#include "platform/win32_drawing/drawing.h"
#include "platform/win32/pictures.h"
#include "platform/window_common/window_layouts.h"
#include "platform/windows/system_libraries.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::win32 {

using windows_platform::Narrow;
using windows_platform::Wide;

namespace {

// Posted to a closed window: destroy it once no handler runs.
constexpr UINT kDestroyMessage = WM_APP + 1;
constexpr UINT kWorkDoneMessage = WM_APP + 2;
// The message-only window's timer that delivers finished works whose wake-up was lost.
constexpr UINT_PTR kRedeliverTimer = 1;
constexpr UINT kRedeliverMs = 500;
constexpr wchar_t kWorkWindowClass[] = L"ZonvexWork";
constexpr int kFirstControlId = 1000;     // clear of IDOK and IDCANCEL, which dialogs send
constexpr COLORREF kLinkColor = RGB(kLinkColour.red, kLinkColour.green, kLinkColour.blue);

bool IsLabel(ControlKind kind) { return kind == ControlKind::TransparentLabel || kind == ControlKind::Hyperlink; }

// The colours a label, hyperlink or button draws its text in (WM_CTLCOLORSTATIC,
// WM_CTLCOLORBTN): no background of its own, a hyperlink's text in the link colour.
LRESULT ColourControl(HDC dc, HWND control) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetPropW(control, kHyperlinkWindowProperty) ? kLinkColor : GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void RegisterWindowClass(WNDPROC proc) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(1));  // the program's icon, when it has one
    c.lpszClassName = kWindowClass;
    RegisterClassExW(&c);  // already registered by an earlier window system: the same class
}

// What a window of the program's own was created for (CreateWindowExW's last argument), kept
// with it from its first message on.
void* CreatorOf(HWND hwnd, UINT message, LPARAM l) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    return reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HWND CreateWorkWindow(WNDPROC proc, void* self) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = kWorkWindowClass;
    RegisterClassExW(&c);
    return CreateWindowExW(0, kWorkWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, self);
}

}  // namespace

Win32WindowSystem::Win32WindowSystem(std::span<const WindowLayout> layouts, Dispatcher dispatch)
    : WindowBookkeeping(layouts, std::move(dispatch),
                        [this] { postWake_.load()(workWindow_, kWorkDoneMessage, 0, 0); }) {
    workWindow_ = CreateWorkWindow(&WorkWindowProc, this);
    RegisterWindowClass(&WindowProc);
    dpi_ = std::max(96, DpiOf(nullptr));
    pointer_ = CreatePointer();
}

Win32WindowSystem::~Win32WindowSystem() {
    endWork();
    destroying_ = true;
    std::vector<HWND> windows(closing_.begin(), closing_.end());
    for (const auto& [window, open] : open_) windows.push_back(open.hwnd);
    for (HWND hwnd : windows) DestroyWindow(hwnd);
    DestroyWindow(workWindow_);
    for (const auto& [dpi, m] : metrics_) {
        DeleteObject(m.font);
        DeleteObject(m.linkFont);
        DeleteObject(m.picture);
    }
    DestroyCursor(pointer_);
}

const Metrics& Win32WindowSystem::metricsFor(int dpi) {
    auto [it, made] = metrics_.try_emplace(dpi);
    Metrics& m = it->second;
    if (!made) return m;
    m.dpi = dpi;
    m.font = CreateUiFont(Scaled(kFontPixels, dpi), false);
    m.linkFont = CreateUiFont(Scaled(kFontPixels, dpi), true);
    m.linePitch = Scaled(kLabelLinePitch, dpi);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, m.font);
    TEXTMETRICW text{};
    GetTextMetricsW(screen, &text);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    m.lineHeight = text.tmHeight + Scaled(2, dpi);
    // The picture button's picture at its size on this display, its corners as drawn.
    m.pictureSize = {Scaled(GroupJoinPicture().width, dpi), Scaled(GroupJoinPicture().height, dpi)};
    m.picture = CreatePictureBitmap(GroupJoinPicture(m.pictureSize.cx, m.pictureSize.cy).view());
    m.pictureRadius = Scaled(kGroupJoinPictureRadius, dpi);
    return m;
}

int Win32WindowSystem::scale(int pixels) const { return Scaled(pixels, dpi_); }

int Win32WindowSystem::scale(Window window, int pixels) const {
    auto it = open_.find(window);
    return Scaled(pixels, it == open_.end() ? dpi_ : it->second.dpi);
}

HWND Win32WindowSystem::window(Window window) const {
    auto it = open_.find(window);
    return it == open_.end() ? nullptr : it->second.hwnd;
}

Win32WindowSystem::Control* Win32WindowSystem::find(Window window, std::string_view name) {
    auto it = open_.find(window);
    if (it == open_.end()) return nullptr;
    auto c = it->second.controls.find(name);
    return c == it->second.controls.end() ? nullptr : &c->second;
}

const Win32WindowSystem::Control* Win32WindowSystem::find(Window window, std::string_view name) const {
    return const_cast<Win32WindowSystem*>(this)->find(window, name);
}

HWND Win32WindowSystem::control(Window window, std::string_view name) const {
    const Control* c = find(window, name);
    return c ? c->hwnd : nullptr;
}

std::optional<Window> Win32WindowSystem::windowOf(HWND top) const {
    for (const auto& [window, open] : open_)
        if (open.hwnd == top) return window;
    return std::nullopt;
}

const Win32WindowSystem::Control* Win32WindowSystem::controlOf(HWND hwnd) const {
    for (const auto& [window, open] : open_)
        for (const auto& [name, c] : open.controls)
            if (c.hwnd == hwnd) return &c;
    return nullptr;
}

void Win32WindowSystem::dispatch(Window window, std::string_view control, Event event) {
    runHandler([&] { dispatch_(window, control, event); });
}

void Win32WindowSystem::runHandler(const std::function<void()>& handler) {
    ++running_;
    handler();
    // Windows closed meanwhile go once the outermost handler has returned to the loop.
    if (--running_ == 0)
        for (HWND hwnd : closing_) PostMessageW(hwnd, kDestroyMessage, 0, 0);
}

void Win32WindowSystem::build(Window window) {
    const WindowLayout& l = layout(window);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // At the DPI windows open at; a display of another one lays the window out again below.
    const int dpi = dpi_;
    const Metrics& m = metricsFor(dpi);
    HWND top = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, Wide(l.title).c_str(), style, Scaled(l.left, dpi),
                               Scaled(l.top, dpi), Scaled(l.width, dpi), Scaled(l.height, dpi), nullptr, nullptr,
                               instance, this);
    if (!top) fatal("无法创建窗口。");
    OpenWindow& open = opened(window);
    open.hwnd = top;
    open.dpi = dpi;
    SetPropW(top, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
    open.frame = WindowAnswers(l);

    int id = kFirstControlId;
    for (const ControlLayout* entry : BuildingOrder(l)) {
        const ControlLayout& c = *entry;
        ++id;
        if (c.kind == ControlKind::Timer) {
            open.timers.emplace(std::string(c.name), Timer{c.name, static_cast<UINT_PTR>(id), 0});
            continue;
        }
        HWND parent = c.group.empty() ? top : open.controls.at(std::string(c.group)).hwnd;
        const std::wstring caption = c.kind == ControlKind::EditBox ? std::wstring() : Wide(c.caption);
        HWND hwnd = CreateWindowExW(ExtendedStyleOf(c.kind), ClassOf(c.kind),
                                    caption.c_str(), StyleOf(c.kind), Scaled(c.left, dpi), Scaled(c.top, dpi),
                                    Scaled(c.width, dpi), Scaled(c.height, dpi), parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (!hwnd) fatal("无法创建窗口。");
        // A later control stands above an earlier one where they overlap, as laid out.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.kind == ControlKind::Hyperlink ? m.linkFont : m.font), FALSE);
        if (c.kind == ControlKind::Hyperlink) SetPropW(hwnd, kHyperlinkWindowProperty, reinterpret_cast<HANDLE>(1));
        Control& control = open.controls[std::string(c.name)];
        control.layout = &c;
        control.hwnd = hwnd;
        control.behaviour = behaviourOf(window, c, m);
        SetPropW(hwnd, kWindowSystemProperty, this);
        kControlSubclass.attach(hwnd);
        if (c.kind == ControlKind::EditBox)  // its text line, centred, from now on
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        control.caption = Text(c.caption);
        control.accessible = ControlAnswers(l, c);
        if (IsLabel(c.kind)) showCaption(control, l, dpi);
    }
    // Windows that know the window's display say its DPI once the window stands there.
    if (const int shown = WindowDpi(top); shown > 0 && shown != dpi) rescale(window, shown, nullptr);
}

// What Windows says of a window's DPI (its display's, for a program aware of each display),
// or 0 where it does not say.
int Win32WindowSystem::WindowDpi(HWND hwnd) {
    using ForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = reinterpret_cast<ForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return forWindow ? static_cast<int>(forWindow(hwnd)) : 0;
}

void Win32WindowSystem::rescale(Window window, int dpi, const RECT* suggested) {
    OpenWindow& open = open_.at(window);
    if (dpi <= 0 || dpi == open.dpi) return;
    const WindowLayout& l = layout(window);
    const Metrics& m = metricsFor(dpi);
    open.dpi = dpi;
    SetPropW(open.hwnd, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
    // The place Windows suggests (the window keeps its place under the pointer), else the
    // layout's size at this DPI where the window stands.
    if (suggested)
        SetWindowPos(open.hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(open.hwnd, nullptr, 0, 0, Scaled(l.width, dpi), Scaled(l.height, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ControlLayout* entry : BuildingOrder(l)) {
        auto c = open.controls.find(entry->name);
        if (c == open.controls.end()) continue;  // a timer
        Control& control = c->second;
        control.behaviour->rescale(m);
        SendMessageW(control.hwnd, WM_SETFONT,
                     reinterpret_cast<WPARAM>(entry->kind == ControlKind::Hyperlink ? m.linkFont : m.font), FALSE);
        SetWindowPos(control.hwnd, nullptr, Scaled(entry->left, dpi), Scaled(entry->top, dpi), Scaled(entry->width, dpi),
                     Scaled(entry->height, dpi), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (IsLabel(entry->kind)) showCaption(control, l, dpi);
    }
    RedrawWindow(open.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Win32WindowSystem::open(Window window) {
    if (HWND existing = this->window(window)) {
        if (IsIconic(existing)) ShowWindow(existing, SW_RESTORE);
        SetForegroundWindow(existing);
        SetActiveWindow(existing);
        return;
    }
    build(window);
    HWND top = this->window(window);
    OpenWindow& open = open_.at(window);
    open.focus = FirstFocus(layout(window), open);  // taken when the window is activated
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    SetForegroundWindow(top);
    if (HWND first = FirstFocus(layout(window), open); first && GetActiveWindow() == top) SetFocus(first);
    dispatch(window, {}, Event::Created);
}

void Win32WindowSystem::destroyLater(OpenWindow& open) {
    closing_.insert(open.hwnd);
    if (running_ == 0) PostMessageW(open.hwnd, kDestroyMessage, 0, 0);
}

Text Win32WindowSystem::text(Window window, std::string_view name) const {
    RequireControl(layout(window), name);
    const Control* c = find(window, name);
    if (!c) return {};
    if (c->layout->kind != ControlKind::EditBox) return c->caption;
    std::wstring wide(static_cast<size_t>(GetWindowTextLengthW(c->hwnd)) + 1, L'\0');
    wide.resize(static_cast<size_t>(GetWindowTextW(c->hwnd, wide.data(), static_cast<int>(wide.size()))));
    return Narrow(wide);
}

void Win32WindowSystem::setText(Window window, std::string_view name, const Text& text) {
    RequireControl(layout(window), name);
    Control* c = find(window, name);
    if (!c) return;
    if (c->layout->kind == ControlKind::EditBox) {
        // The change event is raised here, once, whether or not the text differs, just as
        // typing over it would; the box's own notification is not counted again.
        writing_ = true;
        SetWindowTextW(c->hwnd, Wide(text).c_str());
        writing_ = false;
        dispatch(window, name, Event::TextChanged);
        return;
    }
    c->caption = text;
    if (IsLabel(c->layout->kind)) showCaption(*c, layout(window), open_.at(window).dpi);
    else SetWindowTextW(c->hwnd, Wide(text).c_str());
    describeAnew(window, name);  // what this label describes
}

// A label keeps only what its window has room for of its caption: that part alone is
// measured and drawn.
void Win32WindowSystem::showCaption(Control& c, const WindowLayout& window, int dpi) {
    const std::wstring whole = Wide(c.caption);
    static_cast<Label&>(*c.behaviour)
        .show(c.hwnd, whole.substr(0, VisibleLength(std::wstring_view(whole), c.layout->width, window.height)),
              Scaled(c.layout->width, dpi), Scaled(c.layout->height, dpi), Scaled(TallestHeight(window, *c.layout), dpi));
}

std::unique_ptr<ControlBehaviour> Win32WindowSystem::behaviourOf(Window window, const ControlLayout& c, const Metrics& m) {
    switch (c.kind) {
        case ControlKind::GroupBox: return std::make_unique<GroupBox>();
        case ControlKind::EditBox: return std::make_unique<EditBox>(m);
        case ControlKind::TransparentLabel: return std::make_unique<Label>(m);
        case ControlKind::Hyperlink:
            return std::make_unique<Hyperlink>(m, [this, window, name = c.name] { dispatch(window, name, Event::Pressed); });
        case ControlKind::PictureButton: return std::make_unique<PictureButton>(m);
        case ControlKind::Button:
        case ControlKind::Timer: break;
    }
    return std::make_unique<ControlBehaviour>();
}

void Win32WindowSystem::runTimer(OpenWindow& open, Timer& timer, int ms) {
    SetTimer(open.hwnd, timer.id, static_cast<UINT>(ms), nullptr);
}

void Win32WindowSystem::stopTimer(OpenWindow& open, Timer& timer) { KillTimer(open.hwnd, timer.id); }

void Win32WindowSystem::message(const Text& text) { box(text, MB_OK); }

std::optional<bool> Win32WindowSystem::ask(const Text& text) {
    // Cancel, the close button and Esc answer nothing.
    const int answer = box(text, MB_YESNOCANCEL);
    if (answer == IDYES) return true;
    if (answer == IDNO) return false;
    return std::nullopt;
}

int Win32WindowSystem::box(const Text& text, UINT buttons) {
    // The window the player was in, and its control that had the focus.
    const HWND active = GetActiveWindow(), focus = GetFocus();
    // No owner, and task-modal: every window of the program is disabled meanwhile, while
    // the box's own loop keeps delivering timer ticks to them.
    const int answer = MessageBoxW(nullptr, Wide(ShortenedForMessageBox(text)).c_str(), Wide(kMessageBoxTitle).c_str(),
                                   buttons | MB_TASKMODAL | MB_SETFOREGROUND);
    // The box goes while the windows are still disabled, so the system gives the activation
    // back to none of them: the player's window takes it back, with the focus where it was.
    auto window = active ? windowOf(active) : std::nullopt;
    if (!window || (GetActiveWindow() != nullptr && GetActiveWindow() != active)) return answer;
    OpenWindow& open = open_.at(*window);
    if (focus && IsChild(active, focus)) open.focus = focus;
    SetActiveWindow(active);
    if (!GetFocus() || GetFocus() == active) SetFocus(FocusToRestore(layout(*window), open));
    return answer;
}

std::optional<Text> Win32WindowSystem::browseFolder(const Text& prompt) {
    const std::wstring title = Wide(prompt);
    BROWSEINFOW info{};
    info.hwndOwner = GetActiveWindow();
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    // The shell is loaded when first needed: a start does not pay for it.
    using windows_platform::SystemFunction;
    static const auto browse = SystemFunction<decltype(&SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
    static const auto pathOf = SystemFunction<decltype(&SHGetPathFromIDListEx)>(L"shell32.dll", "SHGetPathFromIDListEx");
    PIDLIST_ABSOLUTE chosen = browse && pathOf ? browse(&info) : nullptr;
    if (!chosen) return std::nullopt;
    std::wstring path(MAX_PATH * 4, L'\0');
    const bool ok = pathOf(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    CoTaskMemFree(chosen);
    if (!ok) return std::nullopt;
    path.resize(wcslen(path.c_str()));
    return Narrow(path);
}

void Win32WindowSystem::workStarted() {
    // A wake-up that cannot be posted (a full message queue) would leave the work undelivered
    // and its owner busy for ever: while works are outstanding, a timer delivers what has
    // finished.
    SetTimer(workWindow_, kRedeliverTimer, kRedeliverMs, nullptr);
}

void Win32WindowSystem::fatal(const Text& text) {
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(kMessageBoxTitle).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(EXIT_FAILURE);
}

int Win32WindowSystem::run() {
    if (standing() == 0) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (keyboardMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

bool Win32WindowSystem::setPointer(HWND top, HWND target) const {
    Pointer pointer = Pointer::Custom;
    if (target != top) {
        const Control* c = controlOf(target);
        if (!c) return false;
        pointer = c->layout->pointer;
    }
    switch (pointer) {
        case Pointer::Custom: SetCursor(pointer_); return true;
        case Pointer::Hand: SetCursor(LoadCursorW(nullptr, IDC_HAND)); return true;
        case Pointer::Default: return false;  // the control's own
    }
    return false;
}

LRESULT CALLBACK Win32WindowSystem::WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* self = static_cast<Win32WindowSystem*>(CreatorOf(hwnd, message, l));
    return self ? self->windowMessage(hwnd, message, w, l) : DefWindowProcW(hwnd, message, w, l);
}

LRESULT CALLBACK Win32WindowSystem::WorkWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* self = static_cast<Win32WindowSystem*>(CreatorOf(hwnd, message, l));
    if (self && (message == kWorkDoneMessage || (message == WM_TIMER && w == kRedeliverTimer))) {
        self->runHandler([self] { self->deliverWork(); });
        if (!self->workOutstanding()) KillTimer(hwnd, kRedeliverTimer);
        return 0;
    }
    return DefWindowProcW(hwnd, message, w, l);
}

LRESULT Win32WindowSystem::windowMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    Answer answer;
    switch (message) {
        case WM_DPICHANGED: answer = onDpiChanged(hwnd, w, l); break;
        case WM_GETOBJECT: answer = onGetObject(hwnd, w, l); break;
        case WM_COMMAND: answer = onCommand(hwnd, w, l); break;
        case WM_TIMER: answer = onTimer(hwnd, w); break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: answer = ColourControl(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l)); break;
        case WM_DRAWITEM: answer = onDrawItem(l); break;
        case WM_SETCURSOR: answer = onSetCursor(hwnd, w, l); break;
        case WM_ACTIVATE: answer = onActivate(hwnd, w); break;
        case WM_SETFOCUS: answer = onSetFocus(hwnd); break;
        case WM_CLOSE: answer = onClose(hwnd); break;
        case kDestroyMessage: answer = onDestroyMessage(hwnd); break;
        case WM_NCDESTROY: answer = onNcDestroy(hwnd); break;
    }
    return answer ? *answer : DefWindowProcW(hwnd, message, w, l);
}

// Moved to a display of another DPI, or that display's scale changed.
Win32WindowSystem::Answer Win32WindowSystem::onDpiChanged(HWND hwnd, WPARAM w, LPARAM l) {
    auto window = windowOf(hwnd);
    if (!window) return std::nullopt;
    rescale(*window, LOWORD(w), reinterpret_cast<const RECT*>(l));
    return 0;
}

Win32WindowSystem::Answer Win32WindowSystem::onCommand(HWND hwnd, WPARAM w, LPARAM l) {
    auto window = windowOf(hwnd);
    if (window && w == IDOK) {  // Enter, from the dialog-style keyboard handling
        activateFocused(*window);
        return 0;
    }
    if (w == IDCANCEL) {  // Esc, from the dialog-style keyboard handling
        if (window && layout(*window).escapeCloses) close(*window);
        return 0;
    }
    const Control* c = controlOf(reinterpret_cast<HWND>(l));
    if (!c || !window) return std::nullopt;
    const WORD code = HIWORD(w);
    if (c->layout->kind == ControlKind::EditBox && code == EN_CHANGE && !writing_)
        dispatch(*window, c->layout->name, Event::TextChanged);
    else if ((c->layout->kind == ControlKind::Button || c->layout->kind == ControlKind::PictureButton) &&
             code == BN_CLICKED)
        dispatch(*window, c->layout->name, Event::Clicked);
    return 0;
}

Win32WindowSystem::Answer Win32WindowSystem::onTimer(HWND hwnd, WPARAM id) {
    auto window = windowOf(hwnd);
    if (!window) return std::nullopt;
    for (const auto& [name, timer] : open_.at(*window).timers)
        if (timer.id == id) {
            dispatch(*window, timer.name, Event::Tick);  // the layout's name outlives the window
            break;
        }
    return 0;
}

// The picture button is drawn by its window.
Win32WindowSystem::Answer Win32WindowSystem::onDrawItem(LPARAM l) const {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(l);
    const Control* c = controlOf(item.hwndItem);
    auto* button = c ? dynamic_cast<const PictureButton*>(c->behaviour.get()) : nullptr;
    if (!button) return std::nullopt;
    button->draw(item);
    return TRUE;
}

Win32WindowSystem::Answer Win32WindowSystem::onSetCursor(HWND hwnd, WPARAM w, LPARAM l) const {
    if (LOWORD(l) == HTCLIENT && setPointer(hwnd, reinterpret_cast<HWND>(w))) return TRUE;
    return std::nullopt;
}

// The close box closes the window as the program would.
Win32WindowSystem::Answer Win32WindowSystem::onClose(HWND hwnd) {
    if (auto window = windowOf(hwnd)) close(*window);
    return 0;
}

Win32WindowSystem::Answer Win32WindowSystem::onDestroyMessage(HWND hwnd) {
    if (running_ == 0 && closing_.contains(hwnd)) DestroyWindow(hwnd);
    return 0;
}

// The window's last message, which DefWindowProcW has too.
Win32WindowSystem::Answer Win32WindowSystem::onNcDestroy(HWND hwnd) {
    closing_.erase(hwnd);
    const bool last = windowGone(windowOf(hwnd));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (last && !destroying_) PostQuitMessage(0);
    return std::nullopt;
}

LRESULT CALLBACK ControlProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCDESTROY) {
        RemovePropW(hwnd, kWindowSystemProperty);
        return kControlSubclass.last(hwnd, message, w, l);
    }
    auto* self = static_cast<Win32WindowSystem*>(GetPropW(hwnd, kWindowSystemProperty));
    return self ? self->controlMessage(hwnd, message, w, l) : kControlSubclass.next(hwnd, message, w, l);
}

LRESULT Win32WindowSystem::controlMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    const Control* c = controlOf(hwnd);
    if (c && message == WM_GETOBJECT && c->accessible)
        if (const LRESULT answer = AnswerGetObject(hwnd, w, l, c->accessible)) return answer;
    return c ? c->behaviour->message(hwnd, message, w, l) : kControlSubclass.next(hwnd, message, w, l);
}

}  // namespace zonvex::win32
