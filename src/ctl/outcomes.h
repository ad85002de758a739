// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What zonvexctl's commands come to and the names they share: the zones as the command line
// and the JSON name them, how a command ended (its exit code and word), a failure and why.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "client_config/client_status.h"
#include "ctl/zonvexctl.h"
#include "text/text.h"

namespace zonvex::ctl {

using Json = nlohmann::ordered_json;

// The zones as the command line and the JSON name them, in zone order.
struct ZoneName {
    std::string_view key;
    std::string_view name;
};
constexpr ZoneName kZoneNames[] = {
    {"test1", "体验服一区"}, {"test2", "体验服二区"}, {"test3", "体验服三区"}, {"live", "正服"}};
constexpr std::string_view kUnknownZone = "unknown";

// How a command ended. Each way has the exit code the manual gives and the word the JSON
// and the log name it by.
enum class Outcome {
    Done, Switched, AlreadySet,  // carried out
    NotWritten, WrongUsage, NoInstallation, NotPlayers, PageUnreadable, NoRecommendation, NoLinks, Refused,
    NotLaunched,  // switched (or already set), but the launcher did not start
};
struct OutcomeCode {
    ExitCode exitCode;
    std::string_view word;
};
// In the order of Outcome.
constexpr OutcomeCode kOutcomeCodes[] = {
    {kDone, ""},
    {kDone, "switched"},
    {kDone, "already"},
    {kNotWritten, "not-written"},
    {kWrongUsage, "usage"},
    {kNoInstallation, "no-installation"},
    {kNoInstallation, "not-players"},
    {kNoRecommendation, "page-unreadable"},
    {kNoRecommendation, "no-recommendation"},
    {kNoRecommendation, "no-links"},
    {kRefused, "refused"},
    {kNotLaunched, "not-launched"},
};

// Why the files were not written, as the JSON's "reason" names it; in the order of FileProblem.
constexpr std::string_view kProblemWords[] = {"read-only", "no-permission", "no-permission", "missing-folder",
                                              "disk-full", "in-use", "not-written"};
inline const OutcomeCode& CodeOf(Outcome outcome) { return kOutcomeCodes[static_cast<int>(outcome)]; }

// A command that cannot be carried out: how it ended, the message that says why, and for a
// switch that could not write the files, the word for the cause.
struct Failure {
    Outcome outcome;
    Text message;
    std::string_view reason = {};
};
// What a step comes to: its result, or the failure that stopped it.
template <class T>
using OrFailure = std::variant<T, Failure>;

inline Failure Usage(const Text& what) { return {Outcome::WrongUsage, "用法错误：" + what}; }

inline std::string Utf8(const Text& text) { return GbkToUtf8(text); }

inline std::string ZoneKey(std::optional<ZoneProfile> zone) {
    return std::string(zone ? kZoneNames[static_cast<int>(*zone)].key : kUnknownZone);
}
inline const ZoneName& NameOf(ZoneProfile zone) { return kZoneNames[static_cast<int>(zone)]; }

inline std::optional<ZoneProfile> ParseZone(const std::string& arg) {
    for (ZoneProfile zone : kZoneProfiles)
        if (EqualsIgnoringAsciiCase(arg, NameOf(zone).key) || Utf8ToGbk(arg) == NameOf(zone).name) return zone;
    return std::nullopt;
}

}  // namespace zonvex::ctl
