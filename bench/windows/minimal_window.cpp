// SPDX-License-Identifier: GPL-3.0-or-later
// The floors for start-up and memory on Windows: a Win32 program that shows one window with
// one Chinese label and ends, the same way the probe does. Given addresses, it first reads
// each once through WinHTTP, plainly, on a thread beside the window's as the program must
// read them (the fair floor for memory: the program's first tick reads the two pages; under
// Wine a thread alone costs about a megabyte). With "here" before the addresses, it reads
// them on the window's own thread (the earlier floor).
#include <windows.h>
#include <winhttp.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

void Read(const wchar_t* url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url, 0, 0, &parts)) return;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength), path(parts.lpszUrlPath, parts.dwUrlPathLength);
    HINTERNET session = WinHttpOpen(L"floor", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
    HINTERNET connection = WinHttpConnect(session, host.c_str(), parts.nPort, 0);
    HINTERNET request = WinHttpOpenRequest(connection, L"GET", path.c_str(), nullptr, nullptr, nullptr, 0);
    if (WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0) && WinHttpReceiveResponse(request, nullptr)) {
        std::string body;
        char buffer[65536];
        DWORD n = 0;
        while (WinHttpReadData(request, buffer, sizeof buffer, &n) && n > 0) body.append(buffer, n);
    }
    WinHttpCloseHandle(request);
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
}

}  // namespace

int main(int argc, char** argv) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"ZonvexMinimalWindow";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"ZonvexMinimalWindow", L"Zonvex", WS_OVERLAPPEDWINDOW, 50, 50, 475, 207,
                                  nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, L"STATIC", L"呐呢？客户端地址是什么？", WS_CHILD | WS_VISIBLE, 88, 48, 296, 24, window, nullptr,
                    instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    const bool here = argc > 1 && strcmp(argv[1], "here") == 0;
    auto readAll = [&] {
        for (int i = here ? 2 : 1; i < argc; ++i) Read(std::wstring(argv[i], argv[i] + strlen(argv[i])).c_str());  // ASCII
    };
    if (here)
        readAll();
    else if (argc > 1)
        std::thread(readAll).join();
    PostQuitMessage(0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
