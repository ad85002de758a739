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

// How a command ended. Each way has the exit code the manual gives and the word the JSON
// and the log name it by.
enum class Outcome {
    Done, Switched, AlreadySet,  // carried out
    NotWritten, WrongUsage, NoInstallation, NotPlayers, PageUnreadable, NoRecommendation, NoLinks, Refused,
    NotLaunched,  // switched (or already set), but the launcher did not start
    Busy, Incomplete,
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
    {kBusy, "busy"},
    {kIncomplete, "incomplete"},
};
static_assert(std::size(kOutcomeCodes) == static_cast<size_t>(Outcome::Incomplete) + 1);

// Why the files were not written, as the JSON's "reason" names it; in the order of FileProblem.
constexpr std::string_view kProblemWords[] = {"read-only", "no-permission", "no-permission", "missing-folder",
                                              "disk-full", "in-use", "not-written"};
static_assert(std::size(kProblemWords) == static_cast<size_t>(FileProblem::Other) + 1);
inline std::string_view ProblemWord(const std::optional<WriteFailure>& failure) {
    return kProblemWords[static_cast<int>(failure ? failure->problem : FileProblem::Other)];
}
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

inline std::string Utf8(const Text& text) { return TextToUtf8(text); }

inline std::string ZoneKey(std::optional<ZoneProfile> zone) { return std::string(zone ? NameOf(*zone).key : kUnknownZone); }

inline std::optional<ZoneProfile> ParseZone(const std::string& arg) {
    for (ZoneProfile zone : kZoneProfiles)
        if (EqualsIgnoringAsciiCase(arg, NameOf(zone).key) || Utf8ToText(arg) == NameOf(zone).name) return zone;
    return std::nullopt;
}

}  // namespace zonvex::ctl
