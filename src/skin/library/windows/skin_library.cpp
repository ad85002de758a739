// SPDX-License-Identifier: GPL-3.0-or-later
// The window-skinning library on Windows: a DLL loaded by the program at run time, which
// draws every window of the calling thread in a skin handed to it, those open now and
// those created later. Windows are reached through a thread hook and subclassing; nothing
// of the program's own code is changed. It owns nothing of the caller's: the skin is
// unpacked into its own memory before anything changes. Once it has drawn, it stays loaded
// until the program ends: its procedure may stand under another's in a window, where it
// cannot be taken out.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window_common/control_look.h"
#include "platform/win32_drawing/drawing.h"
#include "platform/win32_drawing/subclass.h"
#include "skin/format/color_shift.h"
#include "skin/format/she_format.h"
#include "skin/format/skin_content.h"

namespace {

using zonvex::skin::Rgb;

// Marks on windows: what the skin draws the window as (a Kind); a push button the skin draws (and whether it is the default one). A
// hyperlink of the program carries zonvex::kHyperlinkWindowProperty; the skin colours it as a link.
constexpr wchar_t kKind[] = L"Zonvex.Skin.Kind";
constexpr wchar_t kSkinnedButton[] = L"Zonvex.Skin.Button";
constexpr wchar_t kDefaultButton[] = L"Zonvex.Skin.Default";
constexpr wchar_t kHovered[] = L"Zonvex.Skin.Hovered";

enum class Kind : UINT_PTR { Frame = 1, PushButton, GroupBox, Edit, Link };

COLORREF ToColor(Rgb c) { return RGB(c.r, c.g, c.b); }

COLORREF Scaled(COLORREF c, int percent) {
    auto channel = [percent](int v) { return static_cast<BYTE>(std::min(255, v * percent / 100)); };
    return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

// The skin as the library draws it: colours after the shift, and the picture tiled behind
// every window as a pattern brush.
struct Look {
    COLORREF window, text, base, button, buttonText, accent, link, frame;
    int radius = 0;
    HBITMAP picture = nullptr;
    HBRUSH background = nullptr, baseBrush = nullptr;

    Look(const zonvex::skin::SkinContent& skin, const zonvex::skin::ColorShift& shift) {
        window = ToColor(shift(skin.window));
        text = ToColor(shift(skin.text));
        base = ToColor(shift(skin.base));
        button = ToColor(shift(skin.button));
        buttonText = ToColor(shift(skin.buttonText));
        accent = ToColor(shift(skin.accent));
        link = ToColor(shift(skin.link));
        frame = ToColor(shift(skin.frame));
        radius = skin.radius;
        // The picture over the window colour, so that the brush is opaque.
        unsigned char* out = nullptr;
        picture = zonvex::win32::CreateTopDownBitmap(skin.pictureWidth, skin.pictureHeight, &out);
        if (picture) {
            const unsigned char* in = skin.picture.data();
            for (size_t i = 0; i < skin.picture.size(); i += 4, in += 4, out += 4) {
                const Rgb c = shift(Rgb{in[0], in[1], in[2]});
                const unsigned a = in[3];
                out[0] = static_cast<unsigned char>((c.b * a + GetBValue(window) * (255 - a)) / 255);
                out[1] = static_cast<unsigned char>((c.g * a + GetGValue(window) * (255 - a)) / 255);
                out[2] = static_cast<unsigned char>((c.r * a + GetRValue(window) * (255 - a)) / 255);
                out[3] = 255;
            }
            background = CreatePatternBrush(picture);
        }
        if (!background) background = CreateSolidBrush(window);
        baseBrush = CreateSolidBrush(base);
    }
    ~Look() {
        DeleteObject(background);
        DeleteObject(baseBrush);
        if (picture) DeleteObject(picture);
    }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
};

struct Library {
    std::unique_ptr<Look> look;
    std::vector<std::pair<DWORD, HHOOK>> hooks;  // one for each thread that attached, by thread id
    std::vector<HWND> skinned;  // windows carrying the skin's subclass
};
Library* library = nullptr;

LRESULT CALLBACK SkinProc(HWND, UINT, WPARAM, LPARAM);
constexpr zonvex::win32::Subclass kSkinSubclass{L"Zonvex.Skin", &SkinProc};

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// A window the skin draws: a top-level window with a caption (the program's windows, the
// message boxes and the folder dialog, owned or not), and the push buttons, group boxes and
// edit boxes inside one. Helper windows without a caption are left alone.
std::optional<Kind> KindOf(LONG style, const std::wstring& cls) {
    if (!(style & WS_CHILD)) return (style & WS_CAPTION) == WS_CAPTION ? std::optional(Kind::Frame) : std::nullopt;
    if (lstrcmpiW(cls.c_str(), WC_BUTTONW) == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return Kind::PushButton;
        if (type == BS_GROUPBOX) return Kind::GroupBox;
        return std::nullopt;
    }
    if (lstrcmpiW(cls.c_str(), WC_EDITW) == 0) return Kind::Edit;
    // A static text that the keyboard stops at is the program's hyperlink.
    if (lstrcmpiW(cls.c_str(), WC_STATICW) == 0 && (style & WS_TABSTOP)) return Kind::Link;
    return std::nullopt;
}

// The player's High Contrast: the skin gives way to the system's colours.
bool HighContrastOn() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

bool IsSkinned(HWND hwnd) {
    return std::find(library->skinned.begin(), library->skinned.end(), hwnd) != library->skinned.end();
}

void Skin(HWND hwnd, Kind kind) {
    if (IsSkinned(hwnd)) return;
    if (kind == Kind::PushButton) {
        // The skin draws the button whole, in every state: the system's own drawing is
        // turned off by making it owner-drawn.
        const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) SetPropW(hwnd, kDefaultButton, reinterpret_cast<HANDLE>(1));
        SetPropW(hwnd, kSkinnedButton, reinterpret_cast<HANDLE>(1));
        SetWindowLongW(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    }
    SetPropW(hwnd, kKind, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(kind)));
    kSkinSubclass.attach(hwnd);
    library->skinned.push_back(hwnd);
}

void SkinIfDrawn(HWND hwnd) {
    if (auto kind = KindOf(GetWindowLongW(hwnd, GWL_STYLE), ClassOf(hwnd)))
        Skin(hwnd, *kind);
}

// Windows created from now on: they are skinned as they are created, before they draw.
LRESULT CALLBACK CbtProc(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND && library) {
        auto hwnd = reinterpret_cast<HWND>(w);
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs;
        // A control is drawn when the window it stands in is.
        if (auto kind = KindOf(cs->style, ClassOf(hwnd));
            kind && (*kind == Kind::Frame || IsSkinned(GetAncestor(cs->hwndParent, GA_ROOT))))
            Skin(hwnd, *kind);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

// The tiled picture, lined up with the top-level window's client area wherever it is
// painted: behind a control it continues the window's own.
HBRUSH BackgroundFor(HDC dc, HWND hwnd) {
    POINT origin{0, 0};
    if (HWND root = GetAncestor(hwnd, GA_ROOT); root && root != hwnd) MapWindowPoints(hwnd, root, &origin, 1);
    SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
    return library->look->background;
}

void DrawRoundFrame(HDC dc, const RECT& r, COLORREF color, int radius) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, r.left, r.top, r.right, r.bottom, radius * 2, radius * 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

UINT FocusMarkMessage() {
    static const UINT message = RegisterWindowMessageW(zonvex::kFocusMarkMessageName);
    return message;
}

// The focus mark, in the accent colour, as wide as the window's DPI makes two pixels.
void DrawFocusMark(HWND hwnd, HDC dc, const RECT& r, int radius = 0) {
    zonvex::win32::DrawFocusMark(dc, r, library->look->accent, zonvex::win32::DpiOf(hwnd), radius);
}

void PaintButton(HWND hwnd, HDC dc) {
    const Look& look = *library->look;
    RECT r;
    GetClientRect(hwnd, &r);
    const LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
    const bool pressed = state & BST_PUSHED, hovered = GetPropW(hwnd, kHovered) != nullptr;
    const bool focused = GetFocus() == hwnd, enabled = IsWindowEnabled(hwnd);
    FillRect(dc, &r, BackgroundFor(dc, hwnd));
    // The face: a gentle gradient, darker while pressed, inside the rounded outline.
    const int radius = look.radius;
    HRGN shape = CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, radius * 2, radius * 2);
    SelectClipRgn(dc, shape);
    const COLORREF top = pressed ? Scaled(look.button, 89) : Scaled(look.button, 112);
    const COLORREF bottom = pressed ? Scaled(look.button, 89) : look.button;
    TRIVERTEX v[2] = {
        {r.left, r.top, static_cast<COLOR16>(GetRValue(top) << 8), static_cast<COLOR16>(GetGValue(top) << 8),
         static_cast<COLOR16>(GetBValue(top) << 8), 0xFF00},
        {r.right, r.bottom, static_cast<COLOR16>(GetRValue(bottom) << 8), static_cast<COLOR16>(GetGValue(bottom) << 8),
         static_cast<COLOR16>(GetBValue(bottom) << 8), 0xFF00}};
    GRADIENT_RECT g{0, 1};
    GdiGradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
    SelectClipRgn(dc, nullptr);
    DeleteObject(shape);
    const bool strong = hovered || focused || GetPropW(hwnd, kDefaultButton);
    DrawRoundFrame(dc, r, strong ? look.accent : look.frame, radius);
    if (focused) DrawFocusMark(hwnd, dc, r, radius);  // the outline, widened
    // The caption, centred; greyed when disabled.
    wchar_t caption[256] = {};
    GetWindowTextW(hwnd, caption, 256);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? look.buttonText : look.frame);
    RECT text = r;
    if (pressed) OffsetRect(&text, 1, 1);
    RECT measure = text;
    DrawTextW(dc, caption, -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    const int height = measure.bottom - measure.top;
    text.top += (r.bottom - r.top - height) / 2;
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

void PaintGroupBox(HWND hwnd, HDC dc) {
    const Look& look = *library->look;
    RECT r;
    GetClientRect(hwnd, &r);
    wchar_t caption[256] = {};
    const int length = GetWindowTextW(hwnd, caption, 256);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, caption, length, &size);
    // The frame runs through the middle of the caption, which stands on a gap in it.
    RECT frame = r;
    frame.top += size.cy / 2;
    DrawRoundFrame(dc, frame, look.frame, std::min(look.radius, 6));
    if (length > 0) {
        const int dpi = zonvex::win32::DpiOf(hwnd);
        const int indent = zonvex::win32::Scaled(7, dpi), pad = zonvex::win32::Scaled(2, dpi);
        RECT gap{indent, 0, indent + size.cx + 2 * pad, size.cy};
        FillRect(dc, &gap, BackgroundFor(dc, hwnd));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, look.accent);
        TextOutW(dc, indent + pad, 0, caption, length);
    }
    SelectObject(dc, oldFont);
}

LRESULT PaintWith(HWND hwnd, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// An edit box's border in the frame colour (the accent while it has the focus), on the
// box's own colour.
void PaintEditBorder(HWND hwnd) {
    const Look& look = *library->look;
    HDC dc = GetWindowDC(hwnd);
    const auto [outer, client] = zonvex::win32::FrameOf(hwnd);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &outer, library->look->baseBrush);
    if (GetFocus() == hwnd) {
        DrawFocusMark(hwnd, dc, outer);  // the border widens in the accent colour
    } else {
        HBRUSH border = CreateSolidBrush(look.frame);
        FrameRect(dc, &outer, border);
        DeleteObject(border);
    }
    ReleaseDC(hwnd, dc);
}

LRESULT ColorControl(HDC dc, HWND control) {
    const Look& look = *library->look;
    SetBkMode(dc, TRANSPARENT);
    if (lstrcmpiW(ClassOf(control).c_str(), WC_EDITW) == 0) {  // a read-only or disabled edit box
        SetTextColor(dc, look.text);
        SetBkColor(dc, look.base);
        return reinterpret_cast<LRESULT>(look.baseBrush);
    }
    SetTextColor(dc, GetPropW(control, zonvex::kHyperlinkWindowProperty) ? look.link : look.text);
    return reinterpret_cast<LRESULT>(BackgroundFor(dc, control));
}

// The window's own answer to a message that changes how it looks, which is then drawn again.
LRESULT AnswerAndRedraw(HWND hwnd, UINT message, WPARAM w, LPARAM l, BOOL erase = FALSE) {
    const LRESULT result = kSkinSubclass.next(hwnd, message, w, l);
    InvalidateRect(hwnd, nullptr, erase);
    return result;
}

// What the skin answers a message with, or nothing to hand it on to the window's own
// procedure. One function for each kind of window the skin draws, which hands each message
// it takes to one for that message.
using Answer = std::optional<LRESULT>;

// A frame: the skin's picture behind the window, and the colours of its controls.

LRESULT EraseFrame(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &r, library->look->background);
    return TRUE;
}

LRESULT ColorDialog(HDC dc) {
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return reinterpret_cast<LRESULT>(library->look->background);
}

LRESULT ColorEdit(HDC dc) {
    const Look& look = *library->look;
    SetTextColor(dc, look.text);
    SetBkColor(dc, look.base);
    return reinterpret_cast<LRESULT>(look.baseBrush);
}

// A button the program draws itself (the picture button) is its own; it asks for its focus
// mark (MarkFocusFor).
Answer DrawSkinnedButton(const DRAWITEMSTRUCT& item) {
    if (!GetPropW(item.hwndItem, kSkinnedButton)) return std::nullopt;
    PaintButton(item.hwndItem, item.hDC);
    return TRUE;
}

LRESULT MarkFocusFor(HDC dc, const zonvex::win32::FocusMarkRequest& request) {
    DrawFocusMark(request.control, dc, request.rect, request.radius);
    return TRUE;
}

Answer FrameMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    const auto dc = reinterpret_cast<HDC>(w);
    switch (message) {
        case WM_ERASEBKGND: return EraseFrame(hwnd, dc);
        case WM_CTLCOLORDLG: return ColorDialog(dc);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return ColorControl(dc, reinterpret_cast<HWND>(l));
        case WM_CTLCOLOREDIT: return ColorEdit(dc);
        case WM_DRAWITEM: return DrawSkinnedButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
    }
    // A control the program draws (a link, the picture button) asks its window for the
    // focus mark, whichever of the two procedures went before the other in it.
    if (message == FocusMarkMessage() && l)
        return MarkFocusFor(dc, *reinterpret_cast<const zonvex::win32::FocusMarkRequest*>(l));
    return std::nullopt;
}

// A push button, which the skin draws whole.

// A dialog moving its default button: kept owner-drawn, the default remembered.
LRESULT SetButtonStyle(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if ((w & BS_TYPEMASK) == BS_DEFPUSHBUTTON) SetPropW(hwnd, kDefaultButton, reinterpret_cast<HANDLE>(1));
    else RemovePropW(hwnd, kDefaultButton);
    return AnswerAndRedraw(hwnd, message, (w & ~BS_TYPEMASK) | BS_OWNERDRAW, l);
}

// Dialogs find their default button by what it answers here.
LRESULT ButtonDialogCode(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    LRESULT code = kSkinSubclass.next(hwnd, message, w, l) & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (GetPropW(hwnd, kDefaultButton) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// The pointer came over the button: drawn hovered until it leaves.
void Hover(HWND hwnd) {
    if (GetPropW(hwnd, kHovered)) return;
    SetPropW(hwnd, kHovered, reinterpret_cast<HANDLE>(1));
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Unhover(HWND hwnd) {
    RemovePropW(hwnd, kHovered);
    InvalidateRect(hwnd, nullptr, FALSE);
}

Answer PushButtonMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: return PaintWith(hwnd, &PaintButton);
        case WM_ERASEBKGND: return TRUE;
        case BM_SETSTYLE: return SetButtonStyle(hwnd, message, w, l);
        case WM_GETDLGCODE: return ButtonDialogCode(hwnd, message, w, l);
        case WM_MOUSEMOVE: Hover(hwnd); break;  // and the button's own answer
        case WM_MOUSELEAVE: Unhover(hwnd); break;
        case BM_SETSTATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT: return AnswerAndRedraw(hwnd, message, w, l);
    }
    return std::nullopt;
}

// A group box: its frame and caption over the picture.

LRESULT EraseGroupBox(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, BackgroundFor(dc, hwnd));
    return TRUE;
}

Answer GroupBoxMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: return PaintWith(hwnd, &PaintGroupBox);
        case WM_ERASEBKGND: return EraseGroupBox(hwnd, reinterpret_cast<HDC>(w));
        case WM_SETTEXT: return AnswerAndRedraw(hwnd, message, w, l, TRUE);
    }
    return std::nullopt;
}

// An edit box: its border, in the accent colour while it has the focus.

Answer PaintEditFrame(HWND hwnd) {
    if (!(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE || GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER))
        return std::nullopt;
    PaintEditBorder(hwnd);
    return 0;
}

LRESULT AnswerAndRedrawFrame(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    LRESULT result = kSkinSubclass.next(hwnd, message, w, l);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return result;
}

Answer EditMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_NCPAINT: return PaintEditFrame(hwnd);
        case WM_SETFOCUS:
        case WM_KILLFOCUS: return AnswerAndRedrawFrame(hwnd, message, w, l);
    }
    return std::nullopt;
}

// A link: the program draws it, and asks its window for the focus mark.
Answer LinkMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) return AnswerAndRedraw(hwnd, message, w, l, TRUE);
    return std::nullopt;
}

Answer KindMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (static_cast<Kind>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, kKind)))) {
        case Kind::Frame: return FrameMessage(hwnd, message, w, l);
        case Kind::PushButton: return PushButtonMessage(hwnd, message, w, l);
        case Kind::GroupBox: return GroupBoxMessage(hwnd, message, w, l);
        case Kind::Edit: return EditMessage(hwnd, message, w, l);
        case Kind::Link: return LinkMessage(hwnd, message, w, l);
    }
    return std::nullopt;
}

// The window's last message: it is forgotten, its marks taken off.
LRESULT Unskin(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (library) std::erase(library->skinned, hwnd);
    for (const wchar_t* mark : {kKind, kSkinnedButton, kDefaultButton, kHovered}) RemovePropW(hwnd, mark);
    return kSkinSubclass.last(hwnd, message, w, l);
}

LRESULT CALLBACK SkinProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCDESTROY) return Unskin(hwnd, message, w, l);
    if (!library || !library->look) return kSkinSubclass.next(hwnd, message, w, l);
    const Answer answer = KindMessage(hwnd, message, w, l);
    return answer ? *answer : kSkinSubclass.next(hwnd, message, w, l);
}

BOOL CALLBACK SkinChildren(HWND hwnd, LPARAM) {
    SkinIfDrawn(hwnd);
    return TRUE;
}

BOOL CALLBACK SkinWindow(HWND hwnd, LPARAM) {
    if (!IsWindowVisible(hwnd) || KindOf(GetWindowLongW(hwnd, GWL_STYLE), ClassOf(hwnd)) != Kind::Frame) return TRUE;
    Skin(hwnd, Kind::Frame);
    EnumChildWindows(hwnd, &SkinChildren, 0);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

}  // namespace

// Draws the calling thread's windows, open now or opened later, in the skin. The password
// is for encrypted skins, which this library does not make; hue (degrees), saturation and
// brightness (percent) shift every colour of the skin. 1 when the skin was applied; 0 when
// it is damaged, with the look left as it was. Under High Contrast nothing is drawn, and the
// answer is 1: the skin gives way to the player's colours.
extern "C" __declspec(dllexport) int __stdcall SkinH_AttachRes(const unsigned char* skin, int size,
                                                               const char* /*password*/, int hue, int saturation,
                                                               int brightness) {
    if (!skin || size <= 0) return 0;
    auto content = zonvex::skin::Unpack(std::span(skin, static_cast<size_t>(size)));
    if (!content) return 0;
    auto parsed = zonvex::skin::Parse(*content);
    if (!parsed) return 0;
    // Under High Contrast the windows keep the system's colours: the skin is not attached,
    // which is no failure of the skin's.
    if (HighContrastOn()) return 1;
    auto look = std::make_unique<Look>(*parsed, zonvex::skin::ColorShift::Clamped(hue, saturation, brightness));

    if (!library) {
        HMODULE self = nullptr;  // stays loaded from now on (see above)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&SkinProc), &self);
        library = new Library;
    }
    library->look = std::move(look);  // the earlier look's brushes go; nothing holds them
    // The windows this thread creates from now on, whichever thread attached first.
    const DWORD thread = GetCurrentThreadId();
    if (std::none_of(library->hooks.begin(), library->hooks.end(), [&](const auto& h) { return h.first == thread; }))
        if (HHOOK hook = SetWindowsHookExW(WH_CBT, &CbtProc, nullptr, thread)) library->hooks.emplace_back(thread, hook);
    EnumThreadWindows(GetCurrentThreadId(), &SkinWindow, 0);
    return 1;
}
