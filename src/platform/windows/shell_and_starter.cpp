// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <shellapi.h>

#include "platform/web_address.h"
#include "platform/windows/windows_platform.h"

namespace zonvex::windows_platform {

void ShellOpen::open(const Text& target) {
    static const auto shellExecute = SystemFunction<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (auto address = WebAddressToOpen(target); address && shellExecute)
        shellExecute(nullptr, L"open", Wide(*address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CreateProcessStarter::start(const Text& path) {
    const std::wstring program = Wide(path);
    // The program is named twice: as the file to start, so the system never searches for it
    // by the words of an unquoted line, and quoted as the command line it sees.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return;
    WaitForInputIdle(started.hProcess, 1000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

}  // namespace zonvex::windows_platform
