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
#include "platform/interface/platform.h"
#include "text/text.h"

namespace zonvex::ctl {

using Json = nlohmann::ordered_json;

// zonvexctl's exit statuses, and what --help says of each. The manual page and the README
// list the same ones (the test command compares them with this table).
enum ExitCode : int {
    kDone = 0,
    kNotWritten = 1,
    kWrongUsage = 2,
    kNoInstallation = 3,
    kNoRecommendation = 4,
    kRefused = 5,
    kNotLaunched = 6,
    kBusy = 7,
    kIncomplete = 8,
    kNothingKept = 9,
};
struct ExitStatus {
    ExitCode code;
    std::string_view help;
};
// In the order of their codes.
constexpr ExitStatus kExitStatuses[] = {
    {kDone, "完成"},
    {kNotWritten, "文件无法写入，或您原来的文件无法先保存（客户端没有任何改动）"},
    {kWrongUsage, "用法错误"},
    {kNoInstallation, "那里没有客户端，或那不是您自己的目录"},
    {kNoRecommendation, "无法读取页面，或页面上没有该区的推荐版本"},
    {kRefused, "该区现在不能转换（停服或不可还原）"},
    {kNotLaunched, "已转换，但登录器没能启动"},
    {kBusy, "另一个转换正在进行（客户端没有任何改动）"},
    {kIncomplete, "转换没有全部完成（下次运行时会自动完成）"},
    {kNothingKept, "没有保存过您原来的客户端文件（或没有那一组）"},
};
constexpr bool InCodeOrder() {
    for (size_t i = 0; i < std::size(kExitStatuses); ++i)
        if (kExitStatuses[i].code != static_cast<int>(i)) return false;
    return true;
}
static_assert(InCodeOrder());

// How a command ended. Each way has its exit status and the word the JSON and the log name
// it by.
enum class Outcome {
    Done, Switched, AlreadySet,  // carried out
    NotWritten, WrongUsage, NoInstallation, NotPlayers, PageUnreadable, NoRecommendation, NoLinks, Refused,
    NotLaunched,  // switched (or already set), but the launcher did not start
    Busy, Incomplete,
    Restored, NothingKept, NotKept,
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
    {kDone, "restored"},
    {kNothingKept, "nothing-kept"},
    {kNotWritten, "not-kept"},
};
static_assert(std::size(kOutcomeCodes) == static_cast<size_t>(Outcome::NotKept) + 1);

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
