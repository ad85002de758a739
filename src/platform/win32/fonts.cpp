// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/fonts.h"

#include <cwchar>

namespace zonvex::win32 {

HFONT CreateUiFont(int pixels, bool underline) {
    static const wchar_t* const faces[] = {L"Microsoft YaHei", L"SimSun", L"WenQuanYi Micro Hei"};
    // The face is chosen once per process: the first listed face that the system enumerates under
    // the GB2312 character set. If none is found, the face stays empty, so the font mapper picks
    // one by character set.
    static const wchar_t* chosen = [] {
        HDC dc = GetDC(nullptr);
        const wchar_t* found = L"";
        for (const wchar_t* face : faces) {
            LOGFONTW query{};
            query.lfCharSet = GB2312_CHARSET;
            wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
            bool present = false;
            // Any call to the callback means the face exists; it returns 0 to stop the
            // enumeration.
            EnumFontFamiliesExW(dc, &query, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
                *reinterpret_cast<bool*>(p) = true;
                return 0;
            }, reinterpret_cast<LPARAM>(&present), 0);
            if (present) {
                found = face;
                break;
            }
        }
        ReleaseDC(nullptr, dc);
        return found;
    }();
    LOGFONTW f{};
    // A negative height asks for the character height in pixels, without internal leading.
    f.lfHeight = -pixels;
    f.lfWeight = FW_NORMAL;
    f.lfUnderline = underline;
    f.lfCharSet = GB2312_CHARSET;
    f.lfQuality = DEFAULT_QUALITY;
    // The copy stops one character short of LF_FACESIZE, and the zero-initialised struct keeps the
    // name terminated.
    wcsncpy(f.lfFaceName, chosen, LF_FACESIZE - 1);
    return CreateFontIndirectW(&f);
}

}  // namespace zonvex::win32
