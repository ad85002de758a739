// SPDX-License-Identifier: GPL-3.0-or-later
// The skin library as a Windows DLL under Wine: every built-in skin attaches, and from then
// on the program's windows, those open and those opened later, are drawn in it; a damaged
// skin is refused and leaves the look as it was.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/layouts.h"
#include "platform/win32/win32_window_system.h"
#include "program/controls.h"
#include "skin/format/she_format.h"
#include "skin/format/skin_content.h"
#include "skin/skin.h"
#include "platform/win32/win32_test_helpers.h"

namespace zonvex {
namespace {

using namespace testing;
using Attach = int(__stdcall*)(const unsigned char*, int, const char*, int, int, int);

// The library the build made; a host path is reached through Wine's drive Z:.
Attach BuiltLibrary() {
    static Attach attach = [] {
        std::wstring path;
        for (char c : std::string(ZONVEX_SKIN_LIBRARY)) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        if (path.starts_with(L"\\")) path = L"Z:" + path;
        HMODULE module = LoadLibraryW(path.c_str());
        return module ? reinterpret_cast<Attach>(reinterpret_cast<void*>(GetProcAddress(module, "SkinH_AttachRes"))) : nullptr;
    }();
    return attach;
}

int AttachBytes(const std::vector<unsigned char>& skin, int hue = 0, int saturation = 0, int brightness = 0) {
    return BuiltLibrary()(skin.data(), static_cast<int>(skin.size()), "", hue, saturation, brightness);
}

std::vector<unsigned char> Skin(int number) {
    std::span<const unsigned char> skin = BuiltInSkin(number);
    return {skin.begin(), skin.end()};
}

struct Painted {
    COLORREF pixel;      // a point of the window's own background
    COLORREF labelText;  // the colour a label is asked to draw its caption in
    bool buttonSkinned;  // a push button is drawn by the skin
};

// What the window shows now: a pixel of its background, as painted, and what it answers
// its controls.
Painted Look(win32::Win32WindowSystem& ui, Window window, std::string_view label, std::string_view button) {
    HWND top = ui.window(window);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(50);
    HDC dc = GetDC(top);
    Painted p{GetPixel(dc, 2, 2), 0, false};
    ReleaseDC(top, dc);
    HDC memory = CreateCompatibleDC(nullptr);
    HWND l = ui.control(window, label);
    SendMessageW(GetParent(l), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(l));
    p.labelText = GetTextColor(memory);
    DeleteDC(memory);
    p.buttonSkinned = (GetWindowLongW(ui.control(window, button), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
    return p;
}

COLORREF ToColor(skin::Rgb c) { return RGB(c.r, c.g, c.b); }

// The picture's pixel at x, y over the window colour, as the skin tiles it.
COLORREF PicturePixel(const skin::SkinContent& skin, int x, int y) {
    const unsigned char* p = &skin.picture[static_cast<size_t>((y % skin.pictureHeight) * skin.pictureWidth + x % skin.pictureWidth) * 4];
    auto mix = [&](int c, int under) { return static_cast<BYTE>((c * p[3] + under * (255 - p[3])) / 255); };
    return RGB(mix(p[0], skin.window.r), mix(p[1], skin.window.g), mix(p[2], skin.window.b));
}

// Points a module's import of `function` at `replacement`.
bool ReplaceImport(HMODULE module, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name; ++library) {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::string_view(reinterpret_cast<const char*>(named->Name)) != function) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

// The system as a player with High Contrast turned on has it.
bool highContrast = false;
BOOL WINAPI SystemParameters(UINT action, UINT size, void* data, UINT flags) {
    if (action == SPI_GETHIGHCONTRAST && highContrast && data) {
        static_cast<HIGHCONTRASTW*>(data)->dwFlags = HCF_HIGHCONTRASTON;
        return TRUE;
    }
    return SystemParametersInfoW(action, size, data, flags);
}

// The player's High Contrast: the skin is not attached (the answer is still 1, nothing
// failed) and the windows keep the system's colours. Wine cannot turn High Contrast on, so
// the library is given a system that says it is on (its import of SystemParametersInfoW).
// Runs before the skin is first attached, which the library keeps for the rest of the process.
TEST(Win32SkinLibraryTest, HighContrastKeepsTheSystemsColours) {
    ASSERT_NE(BuiltLibrary(), nullptr);
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(BuiltLibrary())), &module));
    ASSERT_TRUE(ReplaceImport(module, "SystemParametersInfoW", reinterpret_cast<void*>(&SystemParameters)));
    win32::Win32WindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    ui.open(Window::Main);
    const Painted before = Look(ui, Window::Main, main_window::kZoneLine, main_window::kZone1Button);
    highContrast = true;
    EXPECT_EQ(AttachBytes(Skin(8)), 1);
    highContrast = false;
    const Painted after = Look(ui, Window::Main, main_window::kZoneLine, main_window::kZone1Button);
    EXPECT_FALSE(after.buttonSkinned);
    EXPECT_EQ(after.pixel, before.pixel);
    EXPECT_EQ(after.labelText, before.labelText);
}

// All in one test: the library is loaded once per process and keeps its skin.
TEST(Win32SkinLibraryTest, SkinsAttachAndDrawEveryWindowAndDamagedOnesChangeNothing) {
    ASSERT_NE(BuiltLibrary(), nullptr) << "SkinH_EL.dll or its SkinH_AttachRes";
    win32::Win32WindowSystem ui(Layouts(), [](Window, std::string_view, Event) {});
    ui.open(Window::Start);
    const Painted plain = Look(ui, Window::Start, start_window::kQuestionLabel, start_window::kBrowseButton);
    EXPECT_FALSE(plain.buttonSkinned);

    // Damaged skins, before any skin and after one: refused, and the look stays.
    const std::vector<unsigned char> good = Skin(kStartWindowSkin);
    ASSERT_GT(good.size(), skin::kHeaderSize + 16);
    auto damaged = [&] {
        std::vector<std::vector<unsigned char>> cases;
        cases.push_back({});                                                      // nothing
        cases.push_back({good.begin(), good.begin() + 10});                       // a header cut short
        cases.push_back({good.begin(), good.begin() + skin::kHeaderSize + 16});   // a stream cut short
        for (size_t at : {size_t(0), size_t(4), size_t(6), size_t(10), good.size() / 2, good.size() - 1}) {
            auto c = good;
            c[at] ^= 0x5A;  // magic, version, size, properties, the stream, its end
            cases.push_back(c);
        }
        return cases;
    }();
    for (const auto& skin : damaged) EXPECT_EQ(AttachBytes(skin), 0);
    EXPECT_EQ(BuiltLibrary()(nullptr, 100, "", 0, 0, 0), 0);
    EXPECT_EQ(BuiltLibrary()(good.data(), -1, "", 0, 0, 0), 0);
    const Painted afterDamage = Look(ui, Window::Start, start_window::kQuestionLabel, start_window::kBrowseButton);
    EXPECT_EQ(afterDamage.pixel, plain.pixel);
    EXPECT_EQ(afterDamage.labelText, plain.labelText);
    EXPECT_FALSE(afterDamage.buttonSkinned);

    // Every built-in skin attaches; the last one attached is skin 8.
    for (int n = 1; n <= kBuiltInSkinCount; ++n) EXPECT_EQ(AttachBytes(Skin(n)), 1) << "skin " << n;
    EXPECT_EQ(AttachBytes(good, 30, -20, 10), 1);
    const Painted shifted = Look(ui, Window::Start, start_window::kQuestionLabel, start_window::kBrowseButton);
    EXPECT_EQ(AttachBytes(good), 1);

    auto content = skin::Unpack(good);
    ASSERT_TRUE(content);
    auto parsed = skin::Parse(*content);
    ASSERT_TRUE(parsed);
    const Painted skinned = Look(ui, Window::Start, start_window::kQuestionLabel, start_window::kBrowseButton);
    EXPECT_EQ(skinned.pixel, PicturePixel(*parsed, 2, 2)) << "the window open before the skin";
    EXPECT_EQ(skinned.labelText, ToColor(parsed->text));
    EXPECT_TRUE(skinned.buttonSkinned);
    EXPECT_NE(shifted.labelText, skinned.labelText) << "the shifts change the colours";

    // A window opened later, and a hyperlink in it.
    ui.open(Window::Main);
    const Painted later = Look(ui, Window::Main, main_window::kVersionsPageLink, main_window::kZone1Button);
    EXPECT_EQ(later.pixel, PicturePixel(*parsed, 2, 2));
    EXPECT_EQ(later.labelText, ToColor(parsed->link));
    EXPECT_TRUE(later.buttonSkinned);

    // The message boxes: their OK button is the skin's too.
    {
        BoxDismisser dismisser;
        std::atomic<bool> okSkinned = false;
        dismisser.dismissWhen = [&] {
            EnumWindows([](HWND hwnd, LPARAM p) -> BOOL {
                DWORD process = 0;
                GetWindowThreadProcessId(hwnd, &process);
                if (process != GetCurrentProcessId() || ClassName(hwnd) != L"#32770") return TRUE;
                HWND ok = GetDlgItem(hwnd, IDOK);
                *reinterpret_cast<std::atomic<bool>*>(p) = ok && (GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
                return FALSE;
            }, reinterpret_cast<LPARAM>(&okSkinned));
            return true;
        };
        ui.message("x");
        EXPECT_EQ(dismisser.seen().size(), 1u);
        EXPECT_TRUE(okSkinned);
    }

    // Damaged after a good one: refused, the look of skin 8 stays.
    for (const auto& skin : damaged) EXPECT_EQ(AttachBytes(skin), 0);
    const Painted kept = Look(ui, Window::Main, main_window::kVersionsPageLink, main_window::kZone1Button);
    EXPECT_EQ(kept.pixel, later.pixel);
    EXPECT_EQ(kept.labelText, later.labelText);
}

// A control as it is drawn now, asked through WM_PRINTCLIENT (a link) or its window's
// WM_DRAWITEM (the picture button), into a bitmap of its size: its pixels, row by row.
struct Drawn {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
Drawn Draw(HWND control, bool ownerDrawn) {
    RECT r;
    GetClientRect(control, &r);
    Drawn d{r.right, r.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, d.width, -d.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (ownerDrawn) {
        DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(control)), 0, ODA_DRAWENTIRE,
                            GetFocus() == control ? static_cast<UINT>(ODS_FOCUS) : 0u, control, dc, r, 0};
        SendMessageW(GetParent(control), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    } else {
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    GdiFlush();
    for (int i = 0; i < d.width * d.height; ++i) {
        const auto* p = static_cast<const BYTE*>(bits) + i * 4;
        d.pixels.push_back(RGB(p[2], p[1], p[0]));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return d;
}

// How many pixels from the left edge, half-way down, are the colour.
int WidthFromTheLeft(const Drawn& d, COLORREF colour) {
    int x = 0;
    while (x < d.width && d.at(x, d.height / 2) == colour) ++x;
    return x;
}

// One focus mark in every window, whether the window system subclassed its controls before
// the skin did (the first StartWindow, open when the skin is attached) or after (every window
// opened later): the skin's, two pixels wide at 96 DPI and four at 192. The picture button
// keeps its look: the mark follows its rounded outline, its corners and middle as drawn.
// On a thread of its own, where the skin has not been attached yet.
TEST(Win32SkinLibraryTest, OneFocusMarkInEveryWindowScaledWithTheDpi) {
    ASSERT_NE(BuiltLibrary(), nullptr);
    const std::vector<unsigned char> good = Skin(kStartWindowSkin);
    auto content = skin::Unpack(good);
    ASSERT_TRUE(content);
    auto parsed = skin::Parse(*content);
    ASSERT_TRUE(parsed);
    const COLORREF accent = ToColor(parsed->accent);
    std::thread([&] {
        win32::Win32WindowSystem ui(Layouts(), [](Window, std::string_view, Event) {});
        ui.open(Window::Start);  // before the skin
        ASSERT_EQ(AttachBytes(good), 1);
        ui.open(Window::Download);  // after it
        ui.open(Window::Main);
        auto focused = [&](Window w, std::string_view name, bool ownerDrawn = false) {
            HWND control = ui.control(w, name);
            SetActiveWindow(ui.window(w));
            SetFocus(control);
            EXPECT_EQ(GetFocus(), control) << name;
            return Draw(control, ownerDrawn);
        };
        EXPECT_EQ(WidthFromTheLeft(focused(Window::Start, start_window::kDownloadLink), accent), 2) << "the first window";
        EXPECT_EQ(WidthFromTheLeft(focused(Window::Download, download_window::kZone1FullClientLink), accent), 2)
            << "a window opened after the skin";

        HWND picture = ui.control(Window::Main, main_window::kGroupJoinButton);
        SetFocus(ui.control(Window::Main, main_window::kVersionField));
        const Drawn plain = Draw(picture, true);
        const Drawn marked = focused(Window::Main, main_window::kGroupJoinButton, true);
        EXPECT_EQ(WidthFromTheLeft(marked, accent), 2) << "the picture button is marked";
        EXPECT_EQ(marked.at(0, 0), plain.at(0, 0)) << "its rounded corner stays";
        EXPECT_EQ(marked.at(marked.width / 2, marked.height / 2), plain.at(plain.width / 2, plain.height / 2))
            << "its picture stays";

        // The download window moved to a display at 200 %.
        RECT place;
        GetWindowRect(ui.window(Window::Download), &place);
        const RECT suggested{place.left, place.top, place.left + 680, place.top + 600};
        SendMessageW(ui.window(Window::Download), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(WidthFromTheLeft(focused(Window::Download, download_window::kZone1FullClientLink), accent), 4);
        EXPECT_EQ(WidthFromTheLeft(focused(Window::Start, start_window::kDownloadLink), accent), 2) << "the others stay";
    }).join();
}

}  // namespace
}  // namespace zonvex
