// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <string>

#include "platform/windows/system_libraries.h"

namespace zonvex::windows_platform {

void* SystemLibrary(const wchar_t* name) {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    // Its own dependencies are looked for in its folder first, too.
    return LoadLibraryExW((std::wstring(system, n) + L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* SystemFunctionAddress(const wchar_t* library, const char* function) {
    HMODULE module = static_cast<HMODULE>(SystemLibrary(library));
    return module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
}

}  // namespace zonvex::windows_platform
