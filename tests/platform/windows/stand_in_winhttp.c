// SPDX-License-Identifier: GPL-3.0-or-later
/* A winhttp.dll such as a Downloads folder may hold beside the program: when anything loads
   it, it leaves a mark beside itself (its own path with ".loaded" added). */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t mark[MAX_PATH + 8];
        DWORD n = GetModuleFileNameW(self, mark, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            lstrcpyW(mark + n, L".loaded");
            HANDLE file = CreateFileW(mark, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
    }
    return TRUE;
}
