// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 window system under Wine: windows built from the layout tables, the events
// handlers rely on, message boxes, timers, queued closing, the end of the loop, and the
// subclassing it shares with the skin library.
#include <ole2.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/layouts.h"
#include "bulletins/bulletins.h"
#include "platform/window_common/control_look.h"
#include "platform/window_common/label_text.h"
#include "platform/window_common/window_layouts.h"
#include "platform/win32_drawing/drawing.h"
#include "platform/win32_drawing/subclass.h"
#include "platform/win32/dpi_awareness.h"
#include "platform/win32/win32_window_system.h"
#include "platform/windows/text_boundary.h"
#include "program/controls.h"
#include "platform/win32/win32_test_helpers.h"

namespace zonvex {
namespace {

using namespace testing;
using windows_platform::Wide;
using win32::Win32WindowSystem;

struct Seen {
    Seen(Window w, std::string_view c, Event e) : window(w), control(c), event(e) {}
    Window window;
    std::string control;
    Event event;
    bool operator==(const Seen&) const = default;
};

// A window system whose events are recorded, and handed to `onEvent` when it is set.
struct Recorder {
    std::vector<Seen> events;
    std::function<void(const Seen&)> onEvent;
    Win32WindowSystem ui{Layouts(), [this](Window w, std::string_view c, Event e) {
                             events.push_back({w, std::string(c), e});
                             if (onEvent) onEvent(events.back());
                         }};
    size_t count(const Seen& s) const { return static_cast<size_t>(std::count(events.begin(), events.end(), s)); }
};

RECT PlaceInParent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Each recommendation stands on the line of its caption, and inside the group's frame
// however long what the page gave: what does not fit there is cut, never drawn over the frame.
TEST(Win32WindowsTest, TheRecommendationsStandBesideTheirCaptionsInsideTheirGroup) {
    Recorder t;
    t.ui.open(Window::Main);
    const ControlLayout& group = *LayoutOf(Window::Main).control(main_window::kRecommendationGroup);
    const RECT captions = PlaceInParent(t.ui.control(Window::Main, main_window::kRecommendationCaptions));
    const std::string_view values[] = {main_window::kZone1Recommendation, main_window::kZone2Recommendation,
                                       main_window::kZone3Recommendation, main_window::kLiveRecommendation};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HWND value = t.ui.control(Window::Main, values[i]);
        EXPECT_EQ(PlaceInParent(value).top, captions.top + t.ui.scale(2 * i * kLabelLinePitch)) << "on caption line " << 2 * i;
        for (const Text& caption : {Text("1.0.331.601"), Text(200, '9'), Text("获取失败获取失败获取失败获取失败获取失败获取失败")}) {
            t.ui.setText(Window::Main, values[i], caption);
            EXPECT_LE(PlaceInParent(value).bottom, t.ui.scale(group.height - kGroupFrame)) << caption;
        }
    }
}

// A window moved to a display of another DPI (WM_DPICHANGED, which Windows sends a program
// aware of each display) is laid out again for it: its place as Windows suggests, every
// control's place, the fonts, the labels' lines, the picture drawn for the size; and back.
TEST(Win32WindowsTest, AWindowIsLaidOutAgainForTheDpiOfItsDisplay) {
    Recorder t;
    t.ui.open(Window::Main);
    t.ui.open(Window::Download);
    HWND top = t.ui.window(Window::Main);
    const WindowLayout& layout = LayoutOf(Window::Main);
    auto fontHeight = [&](std::string_view control) {
        LOGFONTW f{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(t.ui.control(Window::Main, control), WM_GETFONT, 0, 0)), sizeof f, &f);
        return f.lfHeight;
    };
    RECT before;
    GetWindowRect(top, &before);
    for (const int dpi : {144, 192, 96}) {
        SCOPED_TRACE(dpi);
        const RECT suggested{before.left, before.top, before.left + MulDiv(layout.width, dpi, 96),
                             before.top + MulDiv(layout.height, dpi, 96)};
        SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT now;
        GetWindowRect(top, &now);
        EXPECT_TRUE(EqualRect(&now, &suggested));
        EXPECT_EQ(win32::DpiOf(t.ui.control(Window::Main, main_window::kZone1Button)), dpi);
        EXPECT_EQ(t.ui.scale(Window::Main, 12), MulDiv(12, dpi, 96));
        for (const ControlLayout& c : layout.controls) {
            if (c.kind == ControlKind::Timer) continue;
            const RECT place = PlaceInParent(t.ui.control(Window::Main, c.name));
            EXPECT_EQ(place.left, MulDiv(c.left, dpi, 96)) << c.name;
            EXPECT_EQ(place.top, MulDiv(c.top, dpi, 96)) << c.name;
            EXPECT_EQ(place.right - place.left, MulDiv(c.width, dpi, 96)) << c.name;
            EXPECT_GE(place.bottom - place.top, MulDiv(c.height, dpi, 96)) << c.name;
        }
        EXPECT_EQ(fontHeight(main_window::kZoneLine), -MulDiv(kFontPixels, dpi, 96));
        EXPECT_EQ(fontHeight(main_window::kVersionsPageLink), -MulDiv(kFontPixels, dpi, 96));
        RECT picture;
        GetClientRect(t.ui.control(Window::Main, main_window::kGroupJoinButton), &picture);
        EXPECT_EQ(picture.right, MulDiv(90, dpi, 96));
        EXPECT_EQ(picture.bottom, MulDiv(22, dpi, 96));
    }
    EXPECT_EQ(t.ui.scale(Window::Download, 12), 12) << "the other window stays where it was";
}

// The program asks to be drawn for each display's DPI where the system has it (Windows 10
// 1703 and later), else for the system's; a manifest that already said it leaves nothing to do.
TEST(Win32WindowsTest, TheProgramIsAwareOfEachDisplaysDpiWhereTheSystemHasIt) {
    static std::vector<std::string> calls;
    static BOOL contextAnswer = TRUE;
    struct StandIns {
        static BOOL WINAPI SetContext(DPI_AWARENESS_CONTEXT context) {
            calls.push_back(context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 ? "per monitor v2" : "another");
            return contextAnswer;
        }
        static BOOL WINAPI SetSystemAware() {
            calls.push_back("system");
            return TRUE;
        }
    };
    const struct {
        bool hasContext;
        BOOL contextAnswer;
        win32::DpiAwareness expected;
        std::vector<std::string> calls;
    } cases[] = {
        {true, TRUE, win32::DpiAwareness::PerMonitorV2, {"per monitor v2"}},
        {false, TRUE, win32::DpiAwareness::SystemAware, {"system"}},
        {true, FALSE, win32::DpiAwareness::SystemAware, {"per monitor v2", "system"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        contextAnswer = c.contextAnswer;
        EXPECT_EQ(win32::BecomeDpiAware({c.hasContext ? &StandIns::SetContext : nullptr, &StandIns::SetSystemAware}), c.expected);
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_NE(win32::SystemDpiAwarenessCalls().setSystemAware, nullptr);
}

// The pointer a control shows, as the system asks for it when the mouse moves over it.
HCURSOR PointerOver(HWND hwnd) {
    SetCursor(nullptr);
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

// Two subclassers of one window, as the skin library and the window system are of a control:
// each sees a message before the window's own procedure, the later one first; the earlier one
// cannot be taken out from under the later one, and then only hands messages on; the window's
// end takes both out.
std::vector<std::string>* subclassLog = nullptr;
LRESULT CALLBACK InnerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK OuterProc(HWND, UINT, WPARAM, LPARAM);
constexpr win32::Subclass kInner{L"Zonvex.Test.Inner", &InnerProc};
constexpr win32::Subclass kOuter{L"Zonvex.Test.Outer", &OuterProc};
LRESULT CALLBACK InnerProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCDESTROY) return kInner.last(hwnd, message, w, l);
    if (message == WM_APP) subclassLog->push_back("inner");
    return kInner.next(hwnd, message, w, l);
}
LRESULT CALLBACK OuterProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCDESTROY) return kOuter.last(hwnd, message, w, l);
    if (message == WM_APP) subclassLog->push_back("outer");
    if (message == WM_GETTEXTLENGTH) return 42;  // taken here: the window's own never sees it
    return kOuter.next(hwnd, message, w, l);
}

TEST(Win32SubclassTest, SubclassersChainInOrderAndLeaveWithTheWindow) {
    std::vector<std::string> log;
    subclassLog = &log;
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"天", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const auto own = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    kInner.attach(hwnd);
    kOuter.attach(hwnd);
    kOuter.attach(hwnd);  // once only
    SendMessageW(hwnd, WM_APP, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 42);
    EXPECT_EQ(WindowText(hwnd).size(), 1u) << "what neither takes reaches the window's own procedure";

    EXPECT_FALSE(kInner.detach(hwnd)) << "another went before it since";
    EXPECT_TRUE(kOuter.detach(hwnd));
    EXPECT_EQ(GetPropW(hwnd, L"Zonvex.Test.Outer"), nullptr);
    log.clear();
    SendMessageW(hwnd, WM_APP, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
    EXPECT_TRUE(kInner.detach(hwnd)) << "now the last to have gone before";
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), own);

    kInner.attach(hwnd);
    kOuter.attach(hwnd);
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    subclassLog = nullptr;
}

TEST(Win32WindowsTest, EveryWindowIsBuiltFromItsTable) {
    Recorder t;
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW), beam = LoadCursorW(nullptr, IDC_IBEAM);
    for (const WindowLayout& layout : Layouts()) {
        t.ui.open(layout.window);
        HWND top = t.ui.window(layout.window);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(ClassName(top), win32::kWindowClass);
        EXPECT_EQ(WindowText(top), Wide(layout.title));
        RECT outer;
        GetWindowRect(top, &outer);
        EXPECT_EQ(outer.left, t.ui.scale(layout.left));
        EXPECT_EQ(outer.top, t.ui.scale(layout.top));
        EXPECT_EQ(outer.right - outer.left, t.ui.scale(layout.width)) << "the outer size, frame included";
        EXPECT_EQ(outer.bottom - outer.top, t.ui.scale(layout.height));
        EXPECT_EQ(PointerOver(top), t.ui.pointer());
        for (const ControlLayout& c : layout.controls) {
            HWND hwnd = t.ui.control(layout.window, c.name);
            if (c.kind == ControlKind::Timer) {
                EXPECT_EQ(hwnd, nullptr) << c.name;
                continue;
            }
            ASSERT_NE(hwnd, nullptr) << c.name;
            const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
            switch (c.kind) {
                case ControlKind::EditBox: EXPECT_EQ(ClassName(hwnd), L"Edit") << c.name; break;
                case ControlKind::Button:
                    EXPECT_EQ(ClassName(hwnd), L"Button") << c.name;
                    EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << c.name;
                    EXPECT_EQ(WindowText(hwnd), Wide(c.caption)) << c.name;
                    break;
                case ControlKind::GroupBox:
                    EXPECT_EQ(ClassName(hwnd), L"Button") << c.name;
                    EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX) << c.name;
                    EXPECT_EQ(WindowText(hwnd), Wide(c.caption)) << c.name;
                    break;
                case ControlKind::PictureButton:
                    EXPECT_EQ(ClassName(hwnd), L"Button") << c.name;
                    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW) << c.name;
                    break;
                case ControlKind::TransparentLabel:
                case ControlKind::Hyperlink:
                    EXPECT_EQ(ClassName(hwnd), L"Static") << c.name;
                    EXPECT_EQ(GetPropW(hwnd, kHyperlinkWindowProperty) != nullptr, c.kind == ControlKind::Hyperlink)
                        << c.name;
                    break;
                case ControlKind::Timer: break;
            }
            HWND parent = c.group.empty() ? top : t.ui.control(layout.window, c.group);
            EXPECT_EQ(GetParent(hwnd), parent) << c.name;
            const RECT place = PlaceInParent(hwnd);
            EXPECT_EQ(place.left, t.ui.scale(c.left)) << c.name;
            EXPECT_EQ(place.top, t.ui.scale(c.top)) << c.name;
            EXPECT_EQ(place.right - place.left, t.ui.scale(c.width)) << c.name;
            EXPECT_GE(place.bottom - place.top, t.ui.scale(c.height)) << c.name;
            EXPECT_EQ(t.ui.text(layout.window, c.name), Text(c.caption)) << c.name;
            // Over a control inside a group box the question goes through the group box.
            HCURSOR expected = c.pointer == Pointer::Custom ? t.ui.pointer()
                               : c.pointer == Pointer::Hand ? LoadCursorW(nullptr, IDC_HAND)
                               : c.kind == ControlKind::EditBox ? beam
                                                                : arrow;
            EXPECT_EQ(PointerOver(hwnd), expected) << c.name;
        }
    }
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(t.ui.pointer(), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 1u);
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    EXPECT_EQ(bitmap.bmHeight, 32);
    EXPECT_EQ(bitmap.bmBitsPixel, 32) << "a colour pointer";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Seven lines twelve pixels apart fill the label the layout gives them.
    RECT rows = PlaceInParent(t.ui.control(Window::Main, main_window::kRecommendationCaptions));
    EXPECT_EQ(rows.bottom - rows.top, t.ui.scale(88));
}

TEST(Win32WindowsTest, WritingAnEditBoxRaisesItsChangeOnceAsTypingDoes) {
    Recorder t;
    t.ui.open(Window::Start);
    const Seen changed{Window::Start, start_window::kClientDirField, Event::TextChanged};
    t.ui.setText(Window::Start, start_window::kClientDirField, "D:\\穿越火线");
    EXPECT_EQ(t.count(changed), 1u);
    EXPECT_EQ(t.ui.text(Window::Start, start_window::kClientDirField), "D:\\穿越火线");
    t.ui.setText(Window::Start, start_window::kClientDirField, "D:\\穿越火线");
    EXPECT_EQ(t.count(changed), 2u) << "the same text again still counts";
    t.ui.setText(Window::Start, start_window::kClientDirField, "");
    EXPECT_EQ(t.count(changed), 3u);
    // Typing: the edit box's own notification.
    SendMessageW(t.ui.control(Window::Start, start_window::kClientDirField), WM_CHAR, L'c', 1);
    SendMessageW(t.ui.control(Window::Start, start_window::kClientDirField), WM_CHAR, L'盘', 1);
    EXPECT_EQ(t.count(changed), 5u);
    EXPECT_EQ(t.ui.text(Window::Start, start_window::kClientDirField), "c盘");
    // Every name the system can hold reads back as it is: characters GBK lacks, a lone
    // surrogate; and is written as it was read.
    for (const std::wstring name : {L"D:\\\U0001F600x", L"D:\\\xAC8C\xC784\\Gr\xF6\xDF" L"e", L"D:\\a\xD800" L"b"}) {
        SetWindowTextW(t.ui.control(Window::Start, start_window::kClientDirField), name.c_str());
        const Text text = t.ui.text(Window::Start, start_window::kClientDirField);
        EXPECT_EQ(Wide(text), name);
        t.ui.setText(Window::Start, start_window::kClientDirField, "");
        t.ui.setText(Window::Start, start_window::kClientDirField, text);
        EXPECT_EQ(WindowText(t.ui.control(Window::Start, start_window::kClientDirField)), name);
    }
}

TEST(Win32WindowsTest, CaptionsAreWrittenAndReadAsTexts) {
    Recorder t;
    t.ui.open(Window::Main);
    t.ui.setText(Window::Main, main_window::kZone3Recommendation, "1.0.331.601");
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kZone3Recommendation), "1.0.331.601");
    t.ui.setText(Window::Main, main_window::kLiveButton, "还原");
    EXPECT_EQ(WindowText(t.ui.control(Window::Main, main_window::kLiveButton)), L"还原");
    // A label grows downwards when its lines need more room than the layout gives.
    t.ui.setText(Window::Main, main_window::kZoneLine, "一\r\n二\r\n三");
    RECT r = PlaceInParent(t.ui.control(Window::Main, main_window::kZoneLine));
    EXPECT_EQ(r.bottom - r.top, t.ui.scale(36));
    t.ui.setText(Window::Main, main_window::kZoneLine, "一");
    r = PlaceInParent(t.ui.control(Window::Main, main_window::kZoneLine));
    EXPECT_EQ(r.bottom - r.top, t.ui.scale(16));
    t.ui.setText(Window::Main, main_window::kZoneLine, "一\n二");  // a page's bare line feed breaks the line too
    r = PlaceInParent(t.ui.control(Window::Main, main_window::kZoneLine));
    EXPECT_EQ(r.bottom - r.top, t.ui.scale(24));
    EXPECT_EQ(t.events.size(), 1u) << "only its creation: writing a caption raises nothing";
}

// Whatever the versions page gives for a zone, its label says it in at most two lines: the
// next label stands two lines below (a third would make it grow over it).
TEST(Win32WindowsTest, RecommendationsStayInsideTheirLabels) {
    Recorder t;
    t.ui.open(Window::Main);
    HWND label = t.ui.control(Window::Main, main_window::kZone1Recommendation);
    const char8_t* const values[] = {
        u8"1.0.331.601", u8"1.0.1234.5678", u8"123456789.123456789.123456789.123456789.123456789.123456789",
        u8"已经停服", u8"待定", u8"<b>新版本</b>&nbsp;稍后公布", u8"1.0 .2", u8"1.0\n2", u8"1..2", u8"1",
        u8"1.2.3.4.5.6.7", u8"1234567890.1", u8""};
    for (const char8_t* value : values) {
        const std::u8string_view utf8 = value;
        const Text caption = RecommendationCaption(
            ReadRecommendation(Utf8ToGb18030(std::string(utf8.begin(), utf8.end())), "已经停服"));
        t.ui.setText(Window::Main, main_window::kZone1Recommendation, caption);
        const RECT r = PlaceInParent(label);
        EXPECT_LE(r.bottom - r.top, t.ui.scale(2 * kLabelLinePitch)) << std::string(utf8.begin(), utf8.end());
    }
}

// A page can put megabytes between two markers: the label keeps the whole caption but
// keeps, measures and draws only what its window can show, so the window goes on answering.
TEST(Win32WindowsTest, ALabelLaysOutOnlyWhatItsWindowShows) {
    Recorder t;
    t.ui.open(Window::Main);
    HWND label = t.ui.control(Window::Main, main_window::kZone1Recommendation);
    const struct {
        const char* what;
        Text caption;
    } cases[] = {
        {"digits without breaks", Text(16u << 20, '9')},
        {"only line breaks", Text(16u << 20, '\n')},
        {"Chinese", [] {
             Text chinese;
             for (size_t i = 0; i < (16u << 20) / 8; ++i) chinese += "穿越火线";
             return chinese;
         }()},
    };
    for (const auto& c : cases) {
        t.events.clear();
        t.ui.setText(Window::Main, main_window::kZone1Recommendation, c.caption);
        EXPECT_EQ(t.ui.text(Window::Main, main_window::kZone1Recommendation), c.caption) << c.what << ": the program keeps the whole text";
        const std::wstring shown = WindowText(label);
        EXPECT_LT(shown.size(), 10000u) << c.what;
        EXPECT_TRUE(Wide(c.caption).starts_with(shown)) << c.what;
        // Drawn at once, then a click posted to the window is answered: nothing hangs.
        RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PostMessageW(t.ui.control(Window::Main, main_window::kBackToStartLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        EXPECT_TRUE(PumpUntil([&] { return t.count({Window::Main, main_window::kBackToStartLink, Event::Pressed}) == 1; }, 5000))
            << c.what;
    }
    t.ui.setText(Window::Main, main_window::kZone1Recommendation, "1.0.331");
    EXPECT_EQ(WindowText(label), L"1.0.331");
}

TEST(Win32WindowsTest, HyperlinksActWhenTheLeftButtonGoesDownAndButtonsWhenClicked) {
    Recorder t;
    t.ui.open(Window::Start);
    t.ui.open(Window::Main);
    t.events.clear();
    HWND inGroup = t.ui.control(Window::Start, start_window::kRegistryLookupLink);  // stands in 分组框1
    SendMessageW(inGroup, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    SendMessageW(inGroup, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(t.events.empty());
    SendMessageW(inGroup, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(t.ui.control(Window::Start, start_window::kDownloadLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(t.ui.control(Window::Start, start_window::kBrowseButton), BM_CLICK, 0, 0);
    SendMessageW(t.ui.control(Window::Main, main_window::kGroupJoinButton), BM_CLICK, 0, 0);
    SendMessageW(t.ui.control(Window::Main, main_window::kPlayerGroupLabel), WM_LBUTTONDOWN, MK_LBUTTON, 0);  // a label does nothing
    const std::vector<Seen> expected = {
        {Window::Start, start_window::kRegistryLookupLink, Event::Pressed},
        {Window::Start, start_window::kDownloadLink, Event::Pressed},
        {Window::Start, start_window::kBrowseButton, Event::Clicked},
        {Window::Main, main_window::kGroupJoinButton, Event::Clicked},
    };
    EXPECT_EQ(t.events, expected);
}

// A key as the message loop takes it: through the window system's keyboard handling, and
// dispatched when that leaves it.
void Key(Win32WindowSystem& ui, UINT message, WPARAM key) {
    MSG msg{GetFocus(), message, key, 1, 0, {}};
    if (ui.keyboardMessage(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}
void Press(Win32WindowSystem& ui, WPARAM key) {
    Key(ui, WM_KEYDOWN, key);
    Key(ui, WM_KEYUP, key);
}
void HoldShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Every control that does something is a stop of the keyboard (WS_TABSTOP), takes the focus
// in the layout's order from the first one when the window opens, and Tab and Shift+Tab go
// round them.
TEST(Win32WindowsTest, TheKeyboardVisitsEveryControlThatDoesSomethingInLayoutOrder) {
    const struct {
        Window window;
        size_t controls;
    } windows[] = {{Window::Start, 5}, {Window::Main, 12}, {Window::Download, 9}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::string(WindowName(w.window)));
        Recorder t;
        t.ui.open(w.window);
        Pump(50);
        const std::vector<const ControlLayout*> order = KeyboardOrder(LayoutOf(w.window));
        ASSERT_EQ(order.size(), w.controls);
        for (const ControlLayout& c : LayoutOf(w.window).controls) {
            if (HWND hwnd = t.ui.control(w.window, c.name)) {
                EXPECT_EQ((GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0, TakesFocus(c.kind)) << c.name;
            }
        }
        EXPECT_EQ(GetFocus(), t.ui.control(w.window, order.front()->name)) << "first focus, not the frame";
        for (size_t i = 1; i <= order.size(); ++i) {
            Press(t.ui, VK_TAB);
            EXPECT_EQ(GetFocus(), t.ui.control(w.window, order[i % order.size()]->name)) << "Tab after " << order[i - 1]->name;
        }
        HoldShift(true);
        Press(t.ui, VK_TAB);
        HoldShift(false);
        EXPECT_EQ(GetFocus(), t.ui.control(w.window, order.back()->name)) << "Shift+Tab goes back round";
    }
}

// Enter and Space raise a focused control's click (buttons) or press (hyperlinks), the very
// events the mouse raises; in an edit box they do nothing.
TEST(Win32WindowsTest, EnterAndSpaceActivateTheFocusedControlAsAClickDoes) {
    Recorder t;
    for (const WindowLayout& layout : Layouts()) {
        t.ui.open(layout.window);
        for (const ControlLayout* c : KeyboardOrder(layout)) {
            for (WPARAM key : {VK_RETURN, VK_SPACE}) {
                SetFocus(t.ui.control(layout.window, c->name));
                t.events.clear();
                Press(t.ui, key);
                std::vector<Seen> expected;
                if (c->kind == ControlKind::Hyperlink) expected = {{layout.window, c->name, Event::Pressed}};
                if (c->kind == ControlKind::Button || c->kind == ControlKind::PictureButton)
                    expected = {{layout.window, c->name, Event::Clicked}};
                std::erase_if(t.events, [](const Seen& s) { return s.event == Event::TextChanged; });  // a typed blank
                EXPECT_EQ(t.events, expected) << c->name << " key " << key;
            }
        }
    }
}

// Esc closes the download window from any of its controls, as it closes a dialog; the first
// and the main window keep their own close.
TEST(Win32WindowsTest, EscClosesTheDownloadWindowAlone) {
    for (const WindowLayout& layout : Layouts()) {
        SCOPED_TRACE(std::string(WindowName(layout.window)));
        Recorder t;
        t.ui.open(layout.window);
        HWND top = t.ui.window(layout.window);
        SetFocus(t.ui.control(layout.window, KeyboardOrder(layout).back()->name));
        Press(t.ui, VK_ESCAPE);
        if (layout.window == Window::Download) {
            EXPECT_FALSE(t.ui.isOpen(layout.window));
            bool quit = false;  // the last window gone ends the loop
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(top); }, 3000, &quit));
        } else {
            EXPECT_TRUE(t.ui.isOpen(layout.window));
        }
    }
}

// After a message box the player's window has the focus back where it was (not on its
// frame, where keys would reach no control), and Enter goes on pressing there.
TEST(Win32WindowsTest, TheFocusComesBackAfterAMessageBox) {
    Recorder t;
    t.ui.open(Window::Main);
    HWND top = t.ui.window(Window::Main), button = t.ui.control(Window::Main, main_window::kLiveButton);
    SetForegroundWindow(top);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
    SetFocus(button);
    {
        BoxDismisser dismisser;
        t.ui.message("x");
        ASSERT_EQ(dismisser.seen().size(), 1u);
    }
    // Without a window manager the X focus may go elsewhere when the box goes, which Wine
    // follows a moment later: the window is then activated again, as the player would.
    Pump(100);
    if (GetActiveWindow() != top) SetForegroundWindow(top);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
    EXPECT_EQ(GetFocus(), button);
    t.events.clear();
    Press(t.ui, VK_RETURN);
    EXPECT_EQ(t.events, (std::vector<Seen>{{Window::Main, main_window::kLiveButton, Event::Clicked}}));
    // The frame given the focus hands it on to the control that had it.
    SetFocus(top);
    EXPECT_EQ(GetFocus(), button);
}

// What a screen reader reads, through the system's accessibility library in this process:
// each control that does something by its name, in tab order; the controls that answer for
// themselves (edit boxes, the picture button, hyperlinks) also by their roles (Wine's own
// objects answer every role as ROLE_SYSTEM_CLIENT); a link's default action presses it; a
// group box is described by its hint.
std::wstring Said(IAccessible* a, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (FAILED((a->*get)(self, &text)) || !text) return L"";
    std::wstring said = text;
    SysFreeString(text);
    return said;
}
LONG RoleOf(IAccessible* a) {
    VARIANT self{}, role{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return SUCCEEDED(a->get_accRole(self, &role)) && role.vt == VT_I4 ? role.lVal : -1;
}

TEST(Win32WindowsTest, ScreenReadersHearEveryControlsNameInTabOrder) {
    // IID_IAccessible from mingw-w64's import library is a jump thunk, not the GUID.
    const IID accessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    auto object = [&](HWND hwnd) {
        IAccessible* a = nullptr;
        AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, accessibleId, reinterpret_cast<void**>(&a));
        return a;
    };
    // The names a screen reader says, in tab order.
    const std::vector<std::wstring> expected[] = {
        {L"CF安装目录", L"请选择CF安装目录", L"搜索CF客户端地址", L"搜索CF客户端地址", L"我不想转换了，点此获取体验服完整版客户端下载地址"},
        {L"请填写完整版本号：", L"转换到体验服一区", L"转换到体验服二区", L"转换到体验服三区", L"还原到正式服",
         L"版本推荐失败怎么办？点此解决", L"转换出现问题？点此下载临时转换补丁", L"点此下载体验服手动升级补丁",
         L"体验服什么时候发点？", L"点此获取体验服完整版客户端下载地址", L"点此重新选择要转换的CF客户端", L"加入QQ群"},
        {L"普通下载", L"QQ会员下载器", L"蓝钻下载器", L"普通下载", L"QQ会员下载器", L"蓝钻下载器", L"普通下载",
         L"QQ会员下载器", L"蓝钻下载器"},
    };
    Recorder t;
    for (const WindowLayout& layout : Layouts()) {
        SCOPED_TRACE(std::string(WindowName(layout.window)));
        t.ui.open(layout.window);
        std::vector<std::wstring> names;
        for (const ControlLayout* c : KeyboardOrder(layout)) {
            IAccessible* a = object(t.ui.control(layout.window, c->name));
            ASSERT_NE(a, nullptr) << c->name;
            names.push_back(Said(a, &IAccessible::get_accName));
            switch (c->kind) {
                case ControlKind::EditBox: EXPECT_EQ(RoleOf(a), ROLE_SYSTEM_TEXT) << c->name; break;
                case ControlKind::PictureButton: EXPECT_EQ(RoleOf(a), ROLE_SYSTEM_PUSHBUTTON) << c->name; break;
                case ControlKind::Hyperlink: {
                    EXPECT_EQ(RoleOf(a), ROLE_SYSTEM_LINK) << c->name;
                    VARIANT self{}, state{};
                    self.vt = VT_I4;
                    self.lVal = CHILDID_SELF;
                    ASSERT_TRUE(SUCCEEDED(a->get_accState(self, &state)));
                    EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSABLE) << c->name;
                    EXPECT_TRUE(state.lVal & STATE_SYSTEM_LINKED) << c->name;
                    EXPECT_EQ(Said(a, &IAccessible::get_accDefaultAction), L"跳转") << c->name;
                    break;
                }
                default: break;
            }
            EXPECT_EQ(Said(a, &IAccessible::get_accDescription), Wide(AccessibleDescriptionOf(layout, *c))) << c->name;
            a->Release();
        }
        EXPECT_EQ(names, expected[static_cast<int>(layout.window)]);
    }
    IAccessible* group = object(t.ui.control(Window::Start, start_window::kRegistryGroup));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Said(group, &IAccessible::get_accName), L"No.1");
    EXPECT_EQ(Said(group, &IAccessible::get_accDescription), L"点击下面的搜索按钮可以搜索注册表上CF的客户端地址");
    group->Release();
    // A link's default action presses it, from the message loop.
    IAccessible* link = object(t.ui.control(Window::Start, start_window::kDownloadLink));
    ASSERT_NE(link, nullptr);
    t.events.clear();
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    EXPECT_TRUE(SUCCEEDED(link->accDoDefaultAction(self)));
    link->Release();
    EXPECT_TRUE(PumpUntil([&] { return t.count({Window::Start, start_window::kDownloadLink, Event::Pressed}) == 1; }));
    CoUninitialize();
}

// What screen readers are told as the window changes: the events raised in this process,
// with the object each names, as an in-process hook of a screen reader meets them.
struct SeenWinEvent {
    DWORD event;
    HWND hwnd;
    LONG role;
    std::wstring name, description;
};
std::vector<SeenWinEvent>* seenWinEvents = nullptr;
const IID kAccessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

void CALLBACK RecordWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (!seenWinEvents || object != OBJID_CLIENT) return;
    IAccessible* a = nullptr;
    VARIANT id{};
    if (FAILED(AccessibleObjectFromEvent(hwnd, object, child, &a, &id)) || !a) return;
    seenWinEvents->push_back({event, hwnd, RoleOf(a), Said(a, &IAccessible::get_accName), Said(a, &IAccessible::get_accDescription)});
    a->Release();
}

// The windows are windows to screen readers, named by their titles; each control's
// description follows the labels that describe it and what the program sets, and a screen
// reader is told when it changes; an announcement is an alert named by its text.
TEST(Win32WindowsTest, ScreenReadersHearWhatChangesInTheWindow) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    std::vector<SeenWinEvent> seen;
    seenWinEvents = &seen;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &RecordWinEvent, GetCurrentProcessId(), 0,
                                         WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Recorder t;
    for (const WindowLayout& layout : Layouts()) {
        t.ui.open(layout.window);
        IAccessible* window = nullptr;
        AccessibleObjectFromWindow(t.ui.window(layout.window), OBJID_WINDOW, kAccessibleId, reinterpret_cast<void**>(&window));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(RoleOf(window), ROLE_SYSTEM_WINDOW) << layout.title;
        EXPECT_EQ(Said(window, &IAccessible::get_accName), Wide(layout.title));
        window->Release();
    }
    auto described = [&](HWND hwnd) {
        return std::find_if(seen.begin(), seen.end(), [&](const SeenWinEvent& e) {
            return e.event == EVENT_OBJECT_DESCRIPTIONCHANGE && e.hwnd == hwnd;
        });
    };
    HWND field = t.ui.control(Window::Main, main_window::kVersionField);
    t.ui.setText(Window::Main, main_window::kZoneLine, "zone");
    t.ui.setText(Window::Main, main_window::kVersionLine, "version");
    ASSERT_TRUE(PumpUntil([&] { return described(field) != seen.end(); }));
    const std::wstring hint = Wide(LayoutOf(Window::Main).control(main_window::kVersionHint)->caption);
    EXPECT_EQ(seen.back().description, L"zone\r\nversion\r\n" + hint);
    HWND zone3 = t.ui.control(Window::Main, main_window::kZone3Button);
    t.ui.setDescription(Window::Main, main_window::kZone3Button, "推荐：已经停服");
    ASSERT_TRUE(PumpUntil([&] { return described(zone3) != seen.end(); }));
    EXPECT_EQ(described(zone3)->description, L"推荐：已经停服");
    EXPECT_EQ(described(zone3)->name, L"转换到体验服三区") << "the button keeps its name";

    for (const wchar_t* text : {L"第一次", L"第二次"}) {
        seen.clear();
        t.ui.announce(Window::Main, windows_platform::Narrow(text));
        ASSERT_TRUE(PumpUntil([&] {
            return std::any_of(seen.begin(), seen.end(), [](const SeenWinEvent& e) { return e.event == EVENT_SYSTEM_ALERT; });
        })) << "an alert is raised";
        const auto alert = std::find_if(seen.begin(), seen.end(), [](const SeenWinEvent& e) { return e.event == EVENT_SYSTEM_ALERT; });
        EXPECT_EQ(alert->role, ROLE_SYSTEM_ALERT);
        EXPECT_EQ(alert->name, text);
        EXPECT_EQ(GetParent(alert->hwnd), t.ui.window(Window::Main));
        RECT r;
        GetClientRect(alert->hwnd, &r);
        EXPECT_TRUE(IsRectEmpty(&r)) << "it draws nothing";
    }
    UnhookWinEvent(hook);
    seenWinEvents = nullptr;
    CoUninitialize();
}

TEST(Win32WindowsTest, MessageBoxHasTheTitleTheTextAndOnlyOk) {
    Recorder t;
    t.ui.open(Window::Start);
    t.ui.open(Window::Download);
    BoxDismisser dismisser({t.ui.window(Window::Start), t.ui.window(Window::Download)});
    t.ui.message("转换失败！");
    auto seen = dismisser.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, L"信息：");
    EXPECT_EQ(seen[0].text, L"转换失败！");
    EXPECT_EQ(seen[0].buttons, std::vector<std::wstring>{L"确定"});
    EXPECT_FALSE(seen[0].hasIcon);
    EXPECT_EQ(seen[0].owner, nullptr);
    EXPECT_TRUE(seen[0].programDisabled) << "modal for every window of the program";
    EXPECT_TRUE(IsWindowEnabled(t.ui.window(Window::Start)));
    EXPECT_TRUE(IsWindowEnabled(t.ui.window(Window::Download)));
}

TEST(Win32WindowsTest, TheFolderDialogShowsThePromptAndCancelChoosesNothing) {
    Recorder t;
    t.ui.open(Window::Start);
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));  // the dialog's new style needs it, as the host does
    std::atomic<bool> prompted = false, cancelled = false;
    std::thread canceller([&] {
        for (int i = 0; i < 1000 && !cancelled; ++i) {
            Sleep(10);
            HWND dialog = nullptr;
            EnumWindows([](HWND hwnd, LPARAM p) -> BOOL {
                DWORD process = 0;
                GetWindowThreadProcessId(hwnd, &process);
                if (process != GetCurrentProcessId() || ClassName(hwnd) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
                *reinterpret_cast<HWND*>(p) = hwnd;
                return FALSE;
            }, reinterpret_cast<LPARAM>(&dialog));
            if (!dialog) continue;
            EnumChildWindows(dialog, [](HWND child, LPARAM p) -> BOOL {
                if (WindowText(child) == L"请选择CF安装目录 务必正确选择") *reinterpret_cast<std::atomic<bool>*>(p) = true;
                return TRUE;
            }, reinterpret_cast<LPARAM>(&prompted));
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            cancelled = true;
        }
    });
    EXPECT_EQ(t.ui.browseFolder("请选择CF安装目录 务必正确选择"), std::nullopt);
    canceller.join();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(prompted);
    OleUninitialize();
}

TEST(Win32WindowsTest, TimersTickWhileAMessageBoxIsOpenAndStopAtZero) {
    Recorder t;
    std::atomic<int> ticks = 0;
    t.onEvent = [&](const Seen& s) {
        if (s == Seen{Window::Main, main_window::kRefreshTimer, Event::Tick}) ++ticks;
    };
    t.ui.open(Window::Main);
    Pump(100);
    EXPECT_EQ(ticks, 0) << "stopped when the window is created";
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 20);
    {
        BoxDismisser dismisser;
        dismisser.dismissWhen = [&] { return ticks >= 3; };
        t.ui.message("x");
        EXPECT_GE(ticks, 3);
    }
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 0);
    const int stoppedAt = ticks;
    Pump(150);
    EXPECT_EQ(ticks, stoppedAt);
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, -5);
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 10);
    EXPECT_TRUE(PumpUntil([&] { return ticks > stoppedAt; }));
    // Closing the window stops its timer with it.
    t.ui.close(Window::Main);
    const int closedAt = ticks;
    Pump(100);
    EXPECT_EQ(ticks, closedAt);
}

// A control the window's layout does not have is a mistake in the program: the window system
// stops on it, whether or not the window is open, rather than answer nothing.
TEST(Win32WindowsDeathTest, AControlTheLayoutDoesNotHaveStopsTheProgram) {
    Recorder t;
    t.ui.open(Window::Start);
    EXPECT_DEATH(t.ui.text(Window::Start, main_window::kZone1Button), "StartWindow has no control");
    EXPECT_DEATH(t.ui.setText(Window::Start, "编辑框", "x"), "StartWindow has no control");
    EXPECT_DEATH(t.ui.setTimerPeriod(Window::Main, "时钟", 3000), "MainWindow has no control");
    EXPECT_DEATH(t.ui.runInBackground(Window::Download, main_window::kRefreshTimer, [] {}, [] {}),
                 "DownloadWindow has no control");
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kVersionField), "") << "a closed window answers nothing";
}

TEST(Win32WindowsTest, ClosingWaitsUntilTheRunningHandlerHasReturned) {
    Recorder t;
    t.ui.open(Window::Start);
    t.ui.open(Window::Download);
    HWND start = t.ui.window(Window::Start);
    bool aliveAfterClose = false, aliveAfterBox = false;
    size_t boxes = 0;
    t.onEvent = [&](const Seen& s) {
        if (s.control != start_window::kDownloadLink) return;
        t.ui.close(Window::Start);
        aliveAfterClose = IsWindow(start) && !t.ui.isOpen(Window::Start);
        BoxDismisser dismisser;
        t.ui.message("x");  // the box's own loop runs, and must not destroy it either
        boxes = dismisser.seen().size();
        aliveAfterBox = IsWindow(start);
    };
    SendMessageW(t.ui.control(Window::Start, start_window::kDownloadLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(boxes, 1u);
    EXPECT_TRUE(aliveAfterClose);
    EXPECT_TRUE(aliveAfterBox);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(start); })) << "destroyed once back in the loop";
    EXPECT_TRUE(IsWindow(t.ui.window(Window::Download)));
}

TEST(Win32WindowsTest, OpeningAnOpenWindowActivatesItWithoutASecondCreation) {
    Recorder t;
    t.ui.open(Window::Start);
    t.ui.open(Window::Download);
    HWND download = t.ui.window(Window::Download);
    ShowWindow(download, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(download));
    t.ui.open(Window::Download);
    EXPECT_EQ(t.ui.window(Window::Download), download);
    EXPECT_FALSE(IsIconic(download));
    EXPECT_EQ(t.count({Window::Download, "", Event::Created}), 1u);
    // Reopened after closing: a new window, created again.
    t.ui.close(Window::Download);
    PumpUntil([&] { return !IsWindow(download); });
    t.ui.open(Window::Download);
    EXPECT_EQ(t.count({Window::Download, "", Event::Created}), 2u);
}

TEST(Win32WindowsTest, TheLoopEndsWhenTheLastWindowIsDestroyed) {
    static Recorder* t = nullptr;
    Recorder recorder;
    t = &recorder;
    t->ui.open(Window::Start);
    t->ui.open(Window::Download);
    static bool quitEarly = false;
    // The close box of StartWindow first; DownloadWindow is still open, so the loop goes on.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        PostMessageW(t->ui.window(Window::Start), WM_CLOSE, 0, 0);
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            quitEarly = t->ui.isOpen(Window::Start) || !t->ui.isOpen(Window::Download);
            t->ui.close(Window::Download);
        });
    });
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(2); });
    EXPECT_EQ(t->ui.run(), 0);
    KillTimer(nullptr, guard);
    EXPECT_FALSE(quitEarly);
    EXPECT_FALSE(t->ui.isOpen(Window::Download));
    EXPECT_FALSE(t->ui.isOpen(Window::Start));
}

}  // namespace
}  // namespace zonvex
