// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the installation's kind of lock (Files::lock) for the test of the lock between the
// two systems:
//   zonvex_lock_holder LOCK WAIT_MS RELEASE
// says "locked", "busy" or "problem N" on standard output; locked, it holds the lock until the
// file RELEASE appears (at most 30 seconds), then lets it go and ends.
#include <windows.h>

#include <chrono>
#include <cwchar>
#include <string>

#include "platform/windows/files.h"
#include "platform/windows/text_boundary.h"

namespace {

// A whole line at once, with no text-mode line break for the shell to strip.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace zonvex;
    if (argc != 4) {
        Say("usage: zonvex_lock_holder LOCK WAIT_MS RELEASE");
        return 2;
    }
    windows_platform::Files files;
    const LockResult result =
        files.lock(windows_platform::Narrow(argv[1]), std::chrono::milliseconds(std::wcstol(argv[2], nullptr, 10)));
    if (!result.lock) {
        Say(result.busy ? "busy" : "problem " + std::to_string(static_cast<int>(result.problem.value_or(FileProblem::Other))));
        return result.busy ? 0 : 1;
    }
    Say("locked");
    for (int i = 0; i < 1500 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
    return 0;
}
