// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's switch, ended part way, and its finishing of an interrupted one, for
// the test of an interrupted switch between the two systems:
//   zonvex_step_tool switch FOLDER ZONE VERSION N   (ZONE: test1, test2, test3 or live)
//     switches the installation on the real files, the process ending (exit status 9) just
//     before its N-th change of a file (a stage, a move or a removal; 0: never), the player's
//     own files kept in FOLDER-data; says "switched", "busy", or what else the switch came to
//     ("not-written", "not-kept", "incomplete", "no-installation").
//   zonvex_step_tool finish FOLDER
//     finishes an interrupted switch; says "finished", "unfinished" or "nothing".
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "client_config/switching.h"
#include "client_config/zone_profiles.h"
#include "platform/windows/files.h"
#include "platform/windows/text_boundary.h"
#include "support/dying_files.h"

namespace {

using namespace zonvex;

// A whole line at once, with no text-mode line break for the shell to strip.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string OutcomeWord(SwitchOutcome outcome) {
    switch (outcome) {
        case SwitchOutcome::Switched: return "switched";
        case SwitchOutcome::NoInstallation: return "no-installation";
        case SwitchOutcome::NotKept: return "not-kept";
        case SwitchOutcome::NotWritten: return "not-written";
        case SwitchOutcome::Busy: return "busy";
        case SwitchOutcome::Incomplete: return "incomplete";
    }
    return "unknown";
}

int Usage() {
    Say("usage: zonvex_step_tool switch FOLDER test1|test2|test3|live VERSION N | finish FOLDER");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    windows_platform::Files files;
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"switch" && argc == 6) {
        const std::optional<ZoneProfile> zone = ZoneOfKey(windows_platform::Narrow(argv[3]));
        wchar_t* end = nullptr;
        const long endBefore = std::wcstol(argv[5], &end, 10);
        if (!zone || *end != L'\0' || endBefore < 0) return Usage();
        // The real files, but the process ends where the N-th change would begin: what a
        // power cut or a killed program leaves.
        testing::DyingFiles ending(files, static_cast<int>(endBefore), [] { ExitProcess(9); });
        // The player's own files are kept beside the installation's folder.
        const Text folder = windows_platform::Narrow(argv[2]);
        const SwitchResult result = SwitchInstallation(ending, folder + "-data", folder, *zone, windows_platform::Narrow(argv[4]));
        Say(OutcomeWord(result.outcome));
        return result.outcome == SwitchOutcome::Switched ? 0 : 1;
    }
    if (command == L"finish" && argc == 3) {
        const std::optional<FinishedStep> finished = FinishInterruptedSwitch(files, windows_platform::Narrow(argv[2]));
        if (!finished) Say("nothing");
        else Say(finished->result.outcome == StepOutcome::Done ? "finished" : "unfinished");
        return 0;
    }
    return Usage();
}
