// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Re-pointing an installation at one zone: its three client files with the version stamped
// in, all or none, and what is said of it; for the windows and zonvexctl alike.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "client_config/zone_profiles.h"
#include "client_config/kept_files.h"
#include "installation/one_step.h"
#include "platform/interface/platform.h"
#include "text/text.h"

namespace zonvex {

// The zone's three files with the version stamped into the version data, in the order a
// switch replaces them.
std::array<Replacement, 3> ZoneFiles(ZoneProfile zone, const Text& version);
// Whether the installation already holds exactly the files such a switch would write.
bool HoldsZoneFiles(const FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version);

// What a switch's journal says of it: the zone and version it writes and those that stood
// before (the zones as zonvexctl names them: ZoneKey), and when it was asked for; for a
// kept set put back, its number. Whoever finishes an interrupted switch tells and logs it
// from these.
struct SwitchNotes {
    std::string zone;  // a zone's key; for a kept set, the zone it was at
    Text version;
    std::string zoneBefore;
    Text versionBefore;
    std::string time;     // as zonvexctl's log writes it; empty when not known
    int restoredSet = 0;  // the kept set put back; 0 for a switch to a zone
    StepNotes step() const;
    static std::optional<SwitchNotes> From(const StepNotes& notes);
};

// What a switch of the installation's files came to.
enum class SwitchOutcome {
    Switched,
    NoInstallation,
    NotKept,     // the player's own files could not be kept first; nothing changed
    NotWritten,  // nothing changed
    Busy,        // another switch holds the installation; nothing changed
    Incomplete,  // some files are switched, the others are switched by the next program that holds it
};
struct SwitchResult {
    SwitchOutcome outcome;
    std::optional<WriteFailure> failure;  // NotKept, NotWritten, Incomplete: the file, and why
    std::optional<FinishedStep> finishedBefore;  // an interrupted switch finished first
    bool kept = false;                           // the player's own files were kept first
};

// The installation, held for one switch: anything that reads it for a switch or changes
// its files holds it first and then finishes what an interrupted switch left.
struct HeldInstallation {
    InstallationHold hold;
    std::optional<FinishedStep> finishedBefore;
};
std::variant<HeldInstallation, HoldFailure> HoldInstallation(FileSystem& files, const Text& clientDir);
// A switch of an installation held: it must hold crossfire.exe; the player's own files are
// kept (KeptFiles, in `dataFolder`) unless they are kept already; then the installation gets
// the zone's files with the version in one step. Its journal stays until held.hold.done().
SwitchResult SwitchHeld(HeldInstallation& held, FileSystem& files, const Text& dataFolder, const SwitchNotes& notes);
// The same for putting a kept set back.
SwitchResult RestoreHeld(HeldInstallation& held, FileSystem& files, const Text& dataFolder, const KeptSet& set,
                         const SwitchNotes& notes);
// What anything that opens an installation does first: when an interrupted switch (or what
// one left) lies in it, holds it and finishes that. The switch finished, if there was one;
// nothing also when another program holds the installation now.
std::optional<FinishedStep> FinishInterruptedSwitch(FileSystem& files, const Text& clientDir);
// The whole of a switch as the windows make it: held, what was interrupted finished, the
// zone and version before read, the player's files kept, switched, done.
SwitchResult SwitchInstallation(FileSystem& files, const Text& dataFolder, const Text& clientDir, ZoneProfile zone,
                                const Text& version);
// The same, putting the kept set back.
SwitchResult RestoreInstallation(FileSystem& files, const Text& dataFolder, const Text& clientDir, const KeptSet& set);

// The texts of one zone's switch.
struct SwitchTexts {
    std::string_view stopWord;  // the versions page's way of saying "not possible"; none when empty
    std::string_view refusal;
    std::string_view spoken;  // after a switch with the recommended version
    std::string_view success;
};
const SwitchTexts& SwitchTextsOf(ZoneProfile zone);
// The recommendation is the zone's stop word: the zone takes no switch with it.
bool IsStopWord(ZoneProfile zone, const Text& recommendation);

// Said when a switch could not be carried out, followed by why (SwitchFailureCause).
inline constexpr std::string_view kSwitchFailed = "转换失败！";
Text SwitchFailureCause(const SwitchResult& result);
// What the player is told of a switch that did not end as it should: 转换失败！ and why, the
// busy installation, or a switch left to be finished.
Text SwitchProblemText(const SwitchResult& result);
// What the player is told of an interrupted switch that was finished (or could not be yet).
Text FinishedSwitchText(const FinishedStep& finished);
// Said when another program holds the installation for its switch.
inline constexpr std::string_view kInstallationBusy = "另一个转换正在进行，客户端的文件没有改动，请稍后再试。";
// Why the launcher did not start, in the player's words.
Text LauncherFailureText(StartResult result);

}  // namespace zonvex
