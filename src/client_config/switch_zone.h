// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Re-pointing the installation at ClientDir to one zone: its three client files, the
// version stamped in, then detection, the congratulation, the launcher and the result.
#include "program/program.h"
#include "client_config/zone_profiles.h"

namespace zonvex {

// The click on one of MainWindow's four zone buttons. The version is the one typed into
// the version field or, when it is empty, the zone's recommended version.
void SwitchZone(Program& p, ZoneProfile zone);

// Gives the installation the zone's three files, with the version stamped into the
// version data through `doc`: all of them or, when any cannot be written, none.
ReplaceResult WriteZoneFiles(FileSystem& files, VersionDataDocument& doc, const Text& clientDir, ZoneProfile zone,
                             const Text& version);

// What a switch of the installation's files came to. Not written means nothing changed.
enum class SwitchOutcome { Switched, NoInstallation, NotWritten };
struct SwitchResult {
    SwitchOutcome outcome;
    std::optional<WriteFailure> failure;  // NotWritten: the file that could not be written, and why
};
// The part of a switch that touches the installation: it must hold crossfire.exe, then it
// gets the zone's files with the version, all or nothing.
SwitchResult SwitchInstallation(FileSystem& files, VersionDataDocument& doc, const Text& clientDir, ZoneProfile zone,
                                const Text& version);
// Why a switch was not carried out, in the player's words, to follow "转换失败！".
Text SwitchFailureCause(const SwitchResult& result);
// Why the launcher did not start, in the player's words.
Text LauncherFailureText(StartResult result);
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
// Said when a switch could not be carried out, followed by why.
inline constexpr std::string_view kSwitchFailed = "转换失败！";
// Said when the field is empty and the zone has no recommendation to fill it with.
inline constexpr std::string_view kRecommendationMissing =
    "没有获取到该区的推荐版本号，无法自动填写。请在“请填写完整版本号”处填写完整版本号后再转换。";
// The recommendation is the zone's stop word: the zone takes no switch with it.
bool IsStopWord(ZoneProfile zone, const Text& recommendation);

}  // namespace zonvex
