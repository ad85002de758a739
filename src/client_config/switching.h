// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Re-pointing an installation at one zone: its three client files with the version stamped
// in, all or none, and what is said of it; for the windows and zonvexctl alike.
#include <optional>
#include <string_view>

#include "client_config/zone_profiles.h"
#include "platform/interface/platform.h"
#include "text/text.h"

namespace zonvex {

// Gives the installation the zone's three files, with the version stamped into the version
// data: all of them or, when any cannot be written, none.
ReplaceResult WriteZoneFiles(FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version);

// What a switch of the installation's files came to. Not written means nothing changed.
enum class SwitchOutcome { Switched, NoInstallation, NotWritten };
struct SwitchResult {
    SwitchOutcome outcome;
    std::optional<WriteFailure> failure;  // NotWritten: the file that could not be written, and why
};
// The part of a switch that touches the installation: it must hold crossfire.exe, then it
// gets the zone's files with the version, all or nothing.
SwitchResult SwitchInstallation(FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version);
// Whether the installation already holds exactly the files such a switch would write.
bool HoldsZoneFiles(const FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version);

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
// Why the launcher did not start, in the player's words.
Text LauncherFailureText(StartResult result);

}  // namespace zonvex
