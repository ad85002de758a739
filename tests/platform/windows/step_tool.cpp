// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's switch, ended part way, and its finishing of an interrupted one, for
// the test of an interrupted switch between the two systems:
//   zonvex_step_tool switch FOLDER ZONE VERSION N   (ZONE: test1, test2, test3 or live)
//     switches the installation on the real files, the process ending (exit status 9) just
//     before its N-th change of a file (a stage, a move, a removal or a whole replacement;
//     0: never); says "switched", "busy", or what else the switch came to ("not-written",
//     "incomplete", "no-installation").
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

namespace {

using namespace zonvex;

// A whole line at once, with no text-mode line break for the shell to strip.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The real files, but the process ends where the N-th change would begin: what a power cut
// or a killed program leaves.
class EndingFiles final : public FileSystem {
public:
    EndingFiles(FileSystem& files, long endBefore) : files_(files), endBefore_(endBefore) {}

    bool exists(const Text& path) const override { return files_.exists(path); }
    std::optional<std::string> read(const Text& path) const override { return files_.read(path); }
    ReplaceResult replaceAll(std::span<const FileContent> files) override {
        change();
        return files_.replaceAll(files);
    }
    bool isFolder(const Text& path) const override { return files_.isFolder(path); }
    bool setHidden(const Text& path) override { return files_.setHidden(path); }
    LockResult lock(const Text& path, std::chrono::milliseconds wait) override { return files_.lock(path, wait); }
    std::optional<FileProblem> stage(const Text& staged, const Text& target, std::string_view bytes) override {
        change();
        return files_.stage(staged, target, bytes);
    }
    std::optional<FileProblem> moveInto(const Text& from, const Text& to) override {
        change();
        return files_.moveInto(from, to);
    }
    bool remove(const Text& path) override {
        change();
        return files_.remove(path);
    }
    std::vector<Text> fileNames(const Text& folder) const override { return files_.fileNames(folder); }

private:
    void change() {
        if (++changes_ == endBefore_) ExitProcess(9);
    }

    FileSystem& files_;
    long endBefore_;
    long changes_ = 0;
};

std::optional<ZoneProfile> ZoneNamed(const Text& key) {
    for (ZoneProfile zone : kZoneProfiles)
        if (NameOf(zone).key == key) return zone;
    return std::nullopt;
}

std::string OutcomeWord(SwitchOutcome outcome) {
    switch (outcome) {
        case SwitchOutcome::Switched: return "switched";
        case SwitchOutcome::NoInstallation: return "no-installation";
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
        const std::optional<ZoneProfile> zone = ZoneNamed(windows_platform::Narrow(argv[3]));
        wchar_t* end = nullptr;
        const long endBefore = std::wcstol(argv[5], &end, 10);
        if (!zone || *end != L'\0' || endBefore < 0) return Usage();
        EndingFiles ending(files, endBefore);
        const SwitchResult result = SwitchInstallation(ending, windows_platform::Narrow(argv[2]), *zone,
                                                       windows_platform::Narrow(argv[4]));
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
