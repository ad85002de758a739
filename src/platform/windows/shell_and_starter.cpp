// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <shellapi.h>

#include "platform/services_common/web_address.h"
#include "platform/windows/shell_and_starter.h"
#include "platform/windows/system_libraries.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

void ShellOpen::open(const Text& target) {
    static const auto shellExecute = SystemFunction<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (auto address = WebAddressToOpen(target); address && shellExecute)
        shellExecute(nullptr, L"open", Wide(*address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

StartResult CreateProcessStarter::start(const Text& path, const Text& folder) {
    const std::wstring program = Wide(path);
    const std::wstring workingFolder = Wide(folder);
    // The program is named twice: as the file to start, so the system never searches for it
    // by the words of an unquoted line, and quoted as the command line it sees.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started)) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(program.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return StartResult::NotAProgram;  // the system says only that access is denied
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
                // A working folder that is gone fails the same way; the program is then as good as gone.
                return StartResult::Missing;
            case ERROR_BAD_EXE_FORMAT:
            case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            case ERROR_BAD_FORMAT:
            case ERROR_DIRECTORY:
                return StartResult::NotAProgram;
            default:
                return StartResult::Refused;
        }
    }
    WaitForInputIdle(started.hProcess, 1000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return StartResult::Started;
}

}  // namespace zonvex::windows_platform
