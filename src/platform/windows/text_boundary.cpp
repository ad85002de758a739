// SPDX-License-Identifier: GPL-3.0-or-later
// Texts across the boundary of the W functions, and the program's own folders.
#include <windows.h>

#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

std::wstring Wide(std::string_view text) {
    const std::u16string units = TextToUtf16(text);
    // Each UTF-16 unit is copied into a wchar_t, which is 16 bits on Windows, so the text reaches
    // the W functions unchanged.
    return std::wstring(units.begin(), units.end());
}

Text Narrow(std::wstring_view wide) { return Utf16ToText(std::u16string(wide.begin(), wide.end())); }

std::wstring ProgramDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // When no path can be had at all, the current folder is used.
        if (n == 0) return L".";
        // A result equal to the buffer's size means the path was cut short, so only a smaller one
        // is whole.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // cut short: try again with more room
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

void EnterProgramDirectory() { SetCurrentDirectoryW(ProgramDirectory().c_str()); }

std::wstring PrivateDirectory() {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, ARRAYSIZE(buffer));
    // Zero means the variable is unset, and a count at or above the buffer's size is the room it
    // would need; either gives an empty path.
    if (n == 0 || n >= ARRAYSIZE(buffer)) return {};
    return std::wstring(buffer, n) + L"\\Zonvex";
}

}  // namespace zonvex::windows_platform
