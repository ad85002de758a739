// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/commands.h"

#include <algorithm>
#include <ostream>

#include "bulletins/pages.h"
#include "client_config/switching.h"
#include "ctl/switch_log.h"
#include "installation/installation.h"
#include "platform/linux/files.h"
#include "platform/linux/wine_prefixes.h"
#include "text/printable.h"

namespace zonvex::ctl {

namespace {


// The kinds of download link of each zone, in the order of kDownloadMarkers.
constexpr std::string_view kLinkKinds[] = {"client", "qq_member", "blue_diamond"};
constexpr std::string_view kPatchLabel = "手动补丁：";
constexpr std::string_view kValueStart = "（";
constexpr std::string_view kNoLink = "无";

constexpr std::string_view kNoInstallationAt = "这里没有CF客户端（找不到 crossfire.exe）：";
constexpr std::string_view kNothingFound = "没有找到CF客户端，请给出客户端的安装目录。";
constexpr std::string_view kVersionsUnreadable = "无法读取版本推荐页面：";
constexpr std::string_view kNoRecommendations = "版本推荐页面上没有任何推荐版本。";
constexpr std::string_view kBulletinUnreadable = "无法读取公告页面：";
constexpr std::string_view kNoLinks = "公告页面上没有任何下载地址。";
constexpr std::string_view kRecommendedUsed = "没有给出版本号，使用推荐版本号：";
constexpr std::string_view kLaunching = "正在启动登录器：";
constexpr std::string_view kLogUnwritable = "无法写入日志文件：";

class Session {
public:
    Session(ControlServices& services, Output& output) : services_(services), output_(output) {}

    // The commands. Each says what it found; a failure is left to fail().

    OrFailure<Outcome> status(const Invocation& in) {
        const OrFailure<Text> located = locate(in.operand(0));
        if (const Failure* f = std::get_if<Failure>(&located)) return *f;
        const Text& folder = std::get<Text>(located);
        const ClientStatus status = detect(folder);
        if (output_.json()) emit({{"folder", Utf8(folder)}, {"zone", ZoneKey(status.zone)}, {"version", VersionJson(status)}});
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
        if (output_.json())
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
            if (!output_.json()) print(Text(NameOf(zone).name) + "：" + version);
        }
        if (output_.json()) emit(json);
        return Outcome::Done;
    }

    OrFailure<Outcome> links(const Invocation&) {
        const PageRead page = ReadPage(services_.http, services_.pages.bulletinPage);
        if (page.failure) return Unreadable(kBulletinUnreadable, page);
        const Text patch = PatchLinkOf(page.text);
        const std::array<Text, 9> downloads = DownloadLinksOf(page.text);
        if (patch.empty() && std::all_of(downloads.begin(), downloads.end(), [](const Text& l) { return l.empty(); }))
            return Failure{Outcome::NoLinks, Text(kNoLinks)};
        if (!output_.json()) {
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
            if (!output_.json()) output_.out() << Printable(Utf8(i.folder)) << '\t' << Printable(i.prefix) << '\t' << i.source << '\n';
        }
        // Standard error has had each of them already, as it was met.
        Json skipped = Json::array();
        for (const linux_platform::Skipped& s : services_.skipped())
            skipped.push_back({{"path", s.path}, {"reason", s.reason}, {"culprit", s.culprit}});
        if (output_.json()) emit({{"installations", list}, {"skipped", skipped}});
        if (found.empty()) say(Text(kNothingFound));
        return found.empty() ? Outcome::NoInstallation : Outcome::Done;
    }

private:
    void say(const Text& message) { output_.say(message); }
    void emit(const Json& json) { output_.emit(json); }
    void print(const Text& line) { output_.print(line); }

    // The installation the command is about: the folder given, or the first one found.
    OrFailure<Text> locate(const std::optional<std::string>& given) {
        if (!given) {
            std::vector<Installation> found = services_.findInstallations();
            if (found.empty()) return Failure{Outcome::NoInstallation, Text(kNothingFound)};
            return found.front().folder;
        }
        Text folder = Utf8ToGbk(*given);
        if (!IsInstallation(services_.files, folder)) {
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

    void appendLog(const SwitchRecord& r, Outcome outcome) {
        if (!AppendSwitchLog(services_.logFile, r, outcome)) say(Text(kLogUnwritable) + Utf8ToGbk(services_.logFile));
    }

    ControlServices& services_;
    Output& output_;
};

}  // namespace

OrFailure<Outcome> RunCommand(const Invocation& in, ControlServices& services, Output& output) {
    Session session(services, output);
    switch (in.command->id) {
        case CommandId::Status: return session.status(in);
        case CommandId::Switch: return session.switchTo(in);
        case CommandId::Versions: return session.versions(in);
        case CommandId::Links: return session.links(in);
        case CommandId::Find: return session.find(in);
    }
    return Usage("");
}

}  // namespace zonvex::ctl
