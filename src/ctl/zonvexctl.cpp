// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/zonvexctl.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <variant>

#include <nlohmann/json.hpp>

#include "bulletins/pages.h"
#include "client_config/client_status.h"
#include "client_config/switching.h"
#include "ctl/nearest_name.h"
#include "platform/install_paths.h"
#include "platform/linux/linux_platform.h"
#include "text/printable.h"

namespace zonvex {

namespace {

using Json = nlohmann::ordered_json;

// The zones as the command line and the JSON name them, in zone order.
struct ZoneName {
    std::string_view key;
    std::string_view name;
};
constexpr ZoneName kZoneNames[] = {
    {"test1", "体验服一区"}, {"test2", "体验服二区"}, {"test3", "体验服三区"}, {"live", "正服"}};
constexpr std::string_view kUnknownZone = "unknown";

// The kinds of download link of each zone, in the order of kDownloadMarkers.
constexpr std::string_view kLinkKinds[] = {"client", "qq_member", "blue_diamond"};
constexpr std::string_view kPatchLabel = "手动补丁：";
constexpr std::string_view kValueStart = "（";
constexpr std::string_view kNoLink = "无";

// The help around the table of commands.
constexpr std::string_view kHelpStart = R"(用法：zonvexctl [--json] 命令 [参数]

不开窗口完成 Zonvex 的转换工作，供脚本和游戏管理器（如 Lutris 的启动前脚本）使用。

命令：
)";
constexpr std::string_view kHelpEnd = R"(
目录可以是 Windows 路径（如 C:\游戏\穿越火线）或 Linux 路径；
不给目录时使用 find 找到的第一个客户端（设置了 WINEPREFIX 时先找那里）。

选项：
  --json      在标准输出上输出一个 JSON 对象
  --help      显示本帮助
  --version   显示程序版本

退出码：0 完成；1 文件无法写入（客户端没有任何改动）；2 用法错误；
3 那里没有客户端；4 无法读取页面，或页面上没有该区的推荐版本；
5 该区现在不能转换（停服或不可还原）；6 已转换，但登录器没能启动。
每次转换都在 $XDG_STATE_HOME/zonvex/zonvexctl.log 追加一行记录。
)";

constexpr std::string_view kSeeHelp = "请用 zonvexctl --help 查看用法。";
constexpr std::string_view kNoInstallationAt = "这里没有CF客户端（找不到 crossfire.exe）：";
constexpr std::string_view kNothingFound = "没有找到CF客户端，请给出客户端的安装目录。";
constexpr std::string_view kVersionsUnreadable = "无法读取版本推荐页面：";
constexpr std::string_view kNoRecommendations = "版本推荐页面上没有任何推荐版本。";
constexpr std::string_view kBulletinUnreadable = "无法读取公告页面：";
constexpr std::string_view kNoLinks = "公告页面上没有任何下载地址。";
constexpr std::string_view kRecommendedUsed = "没有给出版本号，使用推荐版本号：";
constexpr std::string_view kLaunching = "正在启动登录器：";
constexpr std::string_view kLogUnwritable = "无法写入日志文件：";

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
const OutcomeCode& CodeOf(Outcome outcome) { return kOutcomeCodes[static_cast<int>(outcome)]; }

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

Failure Usage(const Text& what) { return {Outcome::WrongUsage, "用法错误：" + what}; }

std::string Utf8(const Text& text) { return GbkToUtf8(text); }

std::string ZoneKey(std::optional<ZoneProfile> zone) {
    return std::string(zone ? kZoneNames[static_cast<int>(*zone)].key : kUnknownZone);
}
const ZoneName& NameOf(ZoneProfile zone) { return kZoneNames[static_cast<int>(zone)]; }

std::optional<ZoneProfile> ParseZone(const std::string& arg) {
    for (ZoneProfile zone : kZoneProfiles)
        if (EqualsIgnoringAsciiCase(arg, NameOf(zone).key) || Utf8ToGbk(arg) == NameOf(zone).name) return zone;
    return std::nullopt;
}

// An empty text is a missing value.
Json ValueOrNull(const Text& text) { return text.empty() ? Json(nullptr) : Json(Utf8(text)); }

Json VersionJson(const ClientStatus& status) { return status.version ? Json(Utf8(*status.version)) : Json(nullptr); }

// A log field stays on its line and in its column whatever a page or a path holds, and reads
// back to what it was: "-" stands for the empty field, so a field that is "-" is escaped.
std::string LogField(const Text& text) {
    if (text.empty()) return "-";
    if (text == "-") return "\\x2d";
    return Printable(Utf8(text), Backslash::Escaped);
}

std::string Now() {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char stamp[40];
    return std::string(stamp, strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &local));
}

// What the log says of a switch; empty where it is not known (yet).
struct SwitchRecord {
    Text folder, before, after, version;  // before and after: the zones as the JSON names them
    Text asked;                           // the zone asked for, as the JSON names it
};

struct Command;

// The command line, taken apart.
struct Invocation {
    const Command* command = nullptr;
    std::vector<std::string> operands;
    std::optional<std::string> clientVersion;  // switch --version V
    bool json = false, launch = false, help = false, programVersion = false;
    std::optional<Failure> wrong;  // the first thing wrong with it

    // The operand at `index`, when there is one.
    std::optional<std::string> operand(size_t index) const {
        return index < operands.size() ? std::optional(operands[index]) : std::nullopt;
    }
};

class Session {
public:
    Session(ControlServices& services, std::ostream& out, std::ostream& err, bool json)
        : services_(services), out_(out), err_(err), json_(json) {}

    // Says why the command failed, as JSON too when asked for; the exit code.
    int fail(const Failure& f) {
        say(f.message);
        if (f.outcome == Outcome::WrongUsage) say(Text(kSeeHelp));
        if (json_) {
            Json json{{"error", CodeOf(f.outcome).word}, {"message", Utf8(f.message)}};
            if (!f.reason.empty()) json["reason"] = f.reason;
            emit(json);
        }
        return CodeOf(f.outcome).exitCode;
    }

    // The commands. Each says what it found; a failure is left to fail().

    OrFailure<Outcome> status(const Invocation& in) {
        const OrFailure<Text> located = locate(in.operand(0));
        if (const Failure* f = std::get_if<Failure>(&located)) return *f;
        const Text& folder = std::get<Text>(located);
        const ClientStatus status = detect(folder);
        if (json_) emit({{"folder", Utf8(folder)}, {"zone", ZoneKey(status.zone)}, {"version", VersionJson(status)}});
        else printStatus(folder, status);
        return Outcome::Done;
    }

    OrFailure<Outcome> switchTo(const Invocation& in) {
        const ZoneProfile zone = *ParseZone(in.operands[0]);
        const std::optional<std::string> folderArg = in.operand(1);
        // Game managers throw a pre-launch command's output away: the log keeps every switch.
        SwitchRecord record;
        record.asked = ZoneKey(zone);
        auto failed = [&](const Failure& f) {
            appendLog(record, f.outcome);
            return f;
        };
        if (folderArg) record.folder = Utf8ToGbk(*folderArg);
        const OrFailure<Text> located = locate(folderArg);
        if (const Failure* f = std::get_if<Failure>(&located)) return failed(*f);
        const Text& folder = std::get<Text>(located);
        record.folder = folder;
        const ClientStatus before = detect(folder);
        record.before = record.after = ZoneKey(before.zone);
        const OrFailure<Text> version = in.clientVersion ? Utf8ToGbk(*in.clientVersion) : recommended(zone);
        if (const Failure* f = std::get_if<Failure>(&version)) return failed(*f);
        record.version = std::get<Text>(version);

        // Already there is done, even where the files could not be written now.
        const Outcome outcome =
            HoldsZoneFiles(services_.files, folder, zone, record.version) ? Outcome::AlreadySet : Outcome::Switched;
        if (outcome == Outcome::Switched) {
            const SwitchResult result = SwitchInstallation(services_.files, folder, zone, record.version);
            switch (result.outcome) {
                case SwitchOutcome::Switched: break;
                case SwitchOutcome::NoInstallation:
                    return failed({Outcome::NoInstallation, Text(kNoInstallationAt) + folder, "no-installation"});
                case SwitchOutcome::NotWritten:
                    return failed({Outcome::NotWritten, Text(kSwitchFailed) + SwitchFailureCause(result),
                                   result.failure ? kProblemWords[static_cast<int>(result.failure->problem)]
                                                  : kProblemWords[static_cast<int>(FileProblem::Other)]});
            }
        }
        const ClientStatus after = detect(folder);
        record.after = ZoneKey(after.zone);

        say(Text(SwitchTextsOf(zone).success));
        // The launcher starts in its own folder, as a shortcut starts it.
        StartResult started = StartResult::Started;
        if (in.launch) {
            say(Text(kLaunching) + folder + Text(kLauncherSuffix));
            started = services_.starter.start(folder + Text(kLauncherSuffix), folder);
            if (started != StartResult::Started) say(LauncherFailureText(started));
        }
        const bool launched = in.launch && started == StartResult::Started;
        const Outcome ended = in.launch && !launched ? Outcome::NotLaunched : outcome;
        appendLog(record, ended);
        if (json_)
            emit({{"folder", Utf8(folder)}, {"zone", ZoneKey(after.zone)}, {"version", VersionJson(after)},
                  {"zone_before", ZoneKey(before.zone)}, {"version_before", VersionJson(before)},
                  {"result", CodeOf(outcome).word}, {"launched", launched}});
        else
            printStatus(folder, after);
        return ended;
    }

    OrFailure<Outcome> versions(const Invocation&) {
        const PageRead page = ReadPage(services_.http, services_.pages.versionsPage);
        if (page.failure) return Unreadable(kVersionsUnreadable, page);
        const std::array<Text, 4> versions = RecommendedVersions(page.text);
        if (std::all_of(versions.begin(), versions.end(), [](const Text& v) { return v.empty(); }))
            return Failure{Outcome::NoRecommendation, Text(kNoRecommendations)};
        Json json = Json::object();
        for (ZoneProfile zone : kZoneProfiles) {
            const Text& version = versions[static_cast<int>(zone)];
            json[std::string(NameOf(zone).key)] = ValueOrNull(version);
            if (!json_) print(Text(NameOf(zone).name) + "：" + version);
        }
        if (json_) emit(json);
        return Outcome::Done;
    }

    OrFailure<Outcome> links(const Invocation&) {
        const PageRead page = ReadPage(services_.http, services_.pages.bulletinPage);
        if (page.failure) return Unreadable(kBulletinUnreadable, page);
        const Text patch = PatchLinkOf(page.text);
        const std::array<Text, 9> downloads = DownloadLinksOf(page.text);
        if (patch.empty() && std::all_of(downloads.begin(), downloads.end(), [](const Text& l) { return l.empty(); }))
            return Failure{Outcome::NoLinks, Text(kNoLinks)};
        if (!json_) {
            print(Text(kPatchLabel) + patch);
            for (size_t i = 0; i < downloads.size(); ++i) {
                std::string_view marker = kDownloadMarkers[i];
                print(Text(marker.substr(0, marker.size() - kValueStart.size())) + downloads[i]);
            }
            return Outcome::Done;
        }
        // "无" is the page's way of offering no link: to a script that is no link at all.
        auto link = [](const Text& l) { return l == kNoLink ? Json(nullptr) : ValueOrNull(l); };
        Json zones = Json::object();
        for (size_t i = 0; i < downloads.size(); ++i)
            zones[std::string(kZoneNames[i / 3].key)][std::string(kLinkKinds[i % 3])] = link(downloads[i]);
        emit({{"patch", link(patch)}, {"downloads", zones}});
        return Outcome::Done;
    }

    // Finding nothing ends with its own exit code, but as an answer, not a failure: the empty
    // list is still given.
    OrFailure<Outcome> find(const Invocation&) {
        const std::vector<Installation> found = services_.findInstallations();
        Json list = Json::array();
        for (const Installation& i : found) {
            list.push_back({{"folder", Utf8(i.folder)}, {"prefix", i.prefix}, {"source", i.source}});
            if (!json_) out_ << Printable(Utf8(i.folder)) << '\t' << Printable(i.prefix) << '\t' << i.source << '\n';
        }
        // Standard error has had each of them already, as it was met.
        Json skipped = Json::array();
        for (const linux_platform::Skipped& s : services_.skipped())
            skipped.push_back({{"path", s.path}, {"reason", s.reason}, {"culprit", s.culprit}});
        if (json_) emit({{"installations", list}, {"skipped", skipped}});
        if (found.empty()) say(Text(kNothingFound));
        return found.empty() ? Outcome::NoInstallation : Outcome::Done;
    }

private:
    void say(const Text& message) { err_ << Printable(Utf8(message)) << '\n'; }
    void emit(const Json& json) { out_ << json.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'; }
    void print(const Text& line) { out_ << Printable(Utf8(line)) << '\n'; }

    // The installation the command is about: the folder given, or the first one found.
    OrFailure<Text> locate(const std::optional<std::string>& given) {
        if (!given) {
            std::vector<Installation> found = services_.findInstallations();
            if (found.empty()) return Failure{Outcome::NoInstallation, Text(kNothingFound)};
            return found.front().folder;
        }
        Text folder = Utf8ToGbk(*given);
        if (!services_.files.exists(folder + Text(kMainExecutableSuffix))) {
            // A Wine prefix given, or a Windows path of another prefix (GuessFolder).
            const FolderGuess guess = services_.guessFolder ? services_.guessFolder(folder) : FolderGuess{};
            if (!guess.folder)
                return Failure{Outcome::NoInstallation,
                               Text(kNoInstallationAt) + folder + (guess.note.empty() ? "" : "；" + guess.note)};
            say(guess.note);
            folder = *guess.folder;
        }
        if (auto why = services_.untrusted(folder)) return Failure{Outcome::NotPlayers, SkippedMessage(*why)};
        return folder;
    }

    ClientStatus detect(const Text& folder) {
        return ReadClientStatus(services_.files, folder);
    }

    void printStatus(const Text& folder, const ClientStatus& status) {
        print(folder);
        print(ZoneLine(status.zone));
        print(VersionLine(status.version.value_or(Text())));
    }

    // The zone's recommended version from the versions page, as a switch without a version takes it.
    OrFailure<Text> recommended(ZoneProfile zone) {
        const PageRead page = ReadPage(services_.http, services_.pages.versionsPage);
        if (page.failure) return Unreadable(kVersionsUnreadable, page);
        const Text version = RecommendedVersions(page.text)[static_cast<int>(zone)];
        if (version.empty())
            return Failure{Outcome::NoRecommendation, "版本推荐页面上没有" + Text(NameOf(zone).name) + "的推荐版本。"};
        if (IsStopWord(zone, version)) return Failure{Outcome::Refused, Text(SwitchTextsOf(zone).refusal)};
        say(Text(kRecommendedUsed) + version);
        return version;
    }

    // A page that could not be read, and why.
    static Failure Unreadable(std::string_view which, const PageRead& page) {
        return {Outcome::PageUnreadable, Text(which) + ReadFailureText(*page.failure, page.status)};
    }

    // One line, tab-separated: the time, the record's four fields, the outcome, the zone asked
    // for (last, so that the columns before it stay where they were).
    void appendLog(const SwitchRecord& r, Outcome outcome) {
        const std::string line = Now() + '\t' + LogField(r.folder) + '\t' + LogField(r.before) + '\t' +
                                 LogField(r.after) + '\t' + LogField(r.version) + '\t' +
                                 std::to_string(CodeOf(outcome).exitCode) + ' ' + std::string(CodeOf(outcome).word) +
                                 '\t' + LogField(r.asked) + '\n';
        if (!linux_platform::AppendToPrivateLog(services_.logFile, line))
            say(Text(kLogUnwritable) + Utf8ToGbk(services_.logFile));
    }

    ControlServices& services_;
    std::ostream& out_;
    std::ostream& err_;
    bool json_;
};

// The commands, as the program's own events have their bindings: what --help says of each
// and what carries it out.
struct Command {
    std::string_view name;
    std::string_view usage;    // the command and what it takes
    std::string_view summary;  // what it does, one line of the help for each line
    size_t maxOperands;        // the folder, where one may be given, comes last
    OrFailure<Outcome> (Session::*run)(const Invocation&);
};

constexpr Command kCommands[] = {
    {"status", "status [目录]", "显示客户端的目录、所在的区和版本号", 1, &Session::status},
    {"switch", "switch 区 [--version 版本号] [--launch] [目录]",
     "把客户端转换到该区：test1、test2、test3 或 live\n"
     "（也可写 体验服一区、体验服二区、体验服三区、正服）。\n"
     "不给版本号时使用版本推荐页面上该区的推荐版本；\n"
     "--launch 在转换后启动登录器 QQLogin.exe",
     2, &Session::switchTo},
    {"versions", "versions", "显示版本推荐页面上四个区的推荐版本", 0, &Session::versions},
    {"links", "links", "显示公告页面上的手动补丁和九个下载地址", 0, &Session::links},
    {"find", "find", "列出能找到的客户端：注册表记录的和正在运行的", 0, &Session::find},
};

// The names a mistyped command or zone is compared with (DidYouMean).
constexpr auto kCommandNames = [] {
    std::array<std::string_view, std::size(kCommands)> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kCommands[i].name;
    return names;
}();
constexpr auto kZoneKeys = [] {
    std::array<std::string_view, std::size(kZoneNames)> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = kZoneNames[i].key;
    return keys;
}();

const Command* CommandNamed(std::string_view name) {
    for (const Command& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

// The help: each command's summary beside its usage, or below a usage too long for that (a
// Chinese character is two bytes and two columns wide).
Text HelpText() {
    constexpr size_t kSummaryColumn = 22;
    const Text indent(kSummaryColumn, ' ');
    Text help(kHelpStart);
    for (const Command& c : kCommands) {
        const Text usage = "  " + Text(c.usage);
        help += usage + (usage.size() < kSummaryColumn ? Text(kSummaryColumn - usage.size(), ' ') : "\n" + indent);
        std::string_view summary = c.summary;
        for (size_t end; (end = summary.find('\n')) != std::string_view::npos; summary.remove_prefix(end + 1))
            help += Text(summary.substr(0, end)) + "\n" + indent;
        help += Text(summary) + "\n";
    }
    return help + Text(kHelpEnd);
}

Invocation Parse(std::span<const std::string> args) {
    Invocation in;
    auto wrong = [&in](const Text& what) {
        if (!in.wrong) in.wrong = Usage(what);
    };
    std::string command;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            (command.empty() ? command : in.operands.emplace_back()) = a;
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--json") {
            in.json = true;
        } else if (a == "--help" || a == "-h") {
            in.help = true;
        } else if (a == "--launch") {
            in.launch = true;
        } else if (command == "switch" && a.starts_with("--version=")) {
            in.clientVersion = a.substr(a.find('=') + 1);
        } else if (command == "switch" && a == "--version") {
            if (i + 1 < args.size()) in.clientVersion = args[++i];
            else wrong("--version 后面缺少版本号");
        } else if (a == "--version") {
            in.programVersion = true;
        } else {
            wrong("未知的选项 " + Utf8ToGbk(a));
        }
    }
    // Asked for help or for the version, the rest of the line does not matter.
    if (in.help || in.programVersion) return in;
    in.command = CommandNamed(command);
    if (command.empty()) wrong("缺少命令");
    else if (!in.command) wrong("未知的命令 " + Utf8ToGbk(command) + DidYouMean(command, kCommandNames));
    else if (in.operands.size() > in.command->maxOperands)
        wrong("多余的参数 " + Utf8ToGbk(in.operands[in.command->maxOperands]));
    else if (command == "switch" && in.operands.empty()) wrong("缺少要转换到的区");
    else if (command == "switch" && !ParseZone(in.operands[0]))
        wrong("未知的区 " + Utf8ToGbk(in.operands[0]) + DidYouMean(in.operands[0], kZoneKeys));
    if (in.launch && command != "switch") wrong("--launch 只用于 switch");
    if (in.clientVersion && in.clientVersion->empty()) wrong("版本号是空的");
    return in;
}

}  // namespace

int RunZonvexctl(std::span<const std::string> args, ControlServices& services, std::ostream& out, std::ostream& err) {
    const Invocation in = Parse(args);
    Session session(services, out, err, in.json);
    if (in.help) {
        out << Utf8(HelpText());
        return kDone;
    }
    if (in.programVersion && !in.wrong) {
        out << "zonvexctl " << ZONVEX_VERSION << '\n' << ZONVEX_PROJECT_URL << '\n';
        return kDone;
    }
    if (in.wrong) return session.fail(*in.wrong);
    const OrFailure<Outcome> ended = (session.*in.command->run)(in);
    if (const Failure* f = std::get_if<Failure>(&ended)) return session.fail(*f);
    return CodeOf(std::get<Outcome>(ended)).exitCode;
}

}  // namespace zonvex
