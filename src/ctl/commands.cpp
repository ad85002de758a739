// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/commands.h"

#include <algorithm>
#include <ostream>

#include "bulletins/pages.h"
#include "client_config/client_version.h"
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

// Said of a switch to the zone and version the installation holds already.
Text AlreadySetText(ZoneProfile zone, const Text& version) {
    return "客户端已经是" + Text(NameOf(zone).name) + "、版本号 " + version + "，不需要改动。";
}

class Session {
public:
    Session(ControlServices& services, Output& output) : services_(services), output_(output) {}

    // The commands. Each says what it found; a failure is left to fail().

    OrFailure<Outcome> status(const Invocation& in) {
        const OrFailure<Text> located = locate(in.operand(0));
        if (const Failure* f = std::get_if<Failure>(&located)) return *f;
        const Text& folder = std::get<Text>(located);
        tellFinished(FinishInterruptedSwitch(services_.files, folder), folder);
        const ClientStatus status = detect(folder);
        if (output_.json()) emit({{"folder", Utf8(folder)}, {"zone", ZoneKeyOf(status)}, {"version", VersionJson(status)}});
        else printStatus(folder, status);
        return Outcome::Done;
    }

    OrFailure<Outcome> switchTo(const Invocation& in) {
        const ZoneProfile zone = *ParseZone(in.operands[0]);
        const std::optional<std::string> folderArg = in.operand(1);
        // Game managers throw a pre-launch command's output away: the log keeps every switch.
        SwitchRecord record;
        record.asked = ZoneKey(zone);
        record.time = LogTime();
        auto failed = [&](const Failure& f) {
            appendLog(record, f.outcome);
            return f;
        };
        if (folderArg) record.folder = Utf8ToText(*folderArg);
        const OrFailure<Text> located = locate(folderArg);
        if (const Failure* f = std::get_if<Failure>(&located)) return failed(*f);
        const Text& folder = std::get<Text>(located);
        record.folder = folder;
        // The page is read before the installation is held: a slow site keeps no other switch waiting.
        const OrFailure<Text> version = in.clientVersion ? Utf8ToText(*in.clientVersion) : recommended(zone);
        if (const Failure* f = std::get_if<Failure>(&version)) return failed(*f);
        record.version = std::get<Text>(version);

        // Held from before anything of the installation is read until the log line is written.
        std::variant<HeldInstallation, HoldFailure> taken = HoldInstallation(services_.files, folder);
        if (const HoldFailure* busy = std::get_if<HoldFailure>(&taken)) {
            const ClientStatus now = detect(folder);
            record.before = record.after = ZoneKeyOf(now);
            record.versionBefore = now.version.value_or(Text());
            if (busy->busy) return failed({Outcome::Busy, Text(kInstallationBusy), "busy"});
            // No lock can be made where nothing can be written; there, only "already so" is done.
            if (!HoldsZoneFiles(services_.files, folder, zone, record.version)) {
                const SwitchResult result{SwitchOutcome::NotWritten, busy->failure, std::nullopt};
                return failed({Outcome::NotWritten, SwitchProblemText(result), ProblemWord(busy->failure)});
            }
            return finishSwitch(in, record, now, now, Outcome::AlreadySet);
        }
        HeldInstallation& held = std::get<HeldInstallation>(taken);
        tellFinished(held.finishedBefore, folder);
        const ClientStatus before = detect(folder);
        record.before = record.after = ZoneKeyOf(before);
        record.versionBefore = before.version.value_or(Text());

        // Already there is done.
        const Outcome outcome =
            HoldsZoneFiles(services_.files, folder, zone, record.version) ? Outcome::AlreadySet : Outcome::Switched;
        if (outcome == Outcome::Switched) {
            const SwitchNotes notes{zone, record.version, std::string(ZoneKeyOf(before)), record.versionBefore, record.time};
            const SwitchResult result = SwitchHeld(held, services_.files, notes);
            switch (result.outcome) {
                case SwitchOutcome::Switched: break;
                case SwitchOutcome::NoInstallation:
                    return failed({Outcome::NoInstallation, Text(kNoInstallationAt) + folder, "no-installation"});
                case SwitchOutcome::Incomplete:
                    record.after = ZoneKeyOf(detect(folder));
                    return failed({Outcome::Incomplete, SwitchProblemText(result), ProblemWord(result.failure)});
                case SwitchOutcome::NotWritten:
                case SwitchOutcome::Busy:
                    return failed({Outcome::NotWritten, SwitchProblemText(result), ProblemWord(result.failure)});
            }
        }
        const Outcome ended = finishSwitch(in, record, before, detect(folder), outcome);
        held.hold.done();
        return ended;
    }

    OrFailure<Outcome> versions(const Invocation&) {
        const PageRead page = ReadPage(services_.http, services_.pages.versionsPage);
        if (page.failure) return Unreadable(kVersionsUnreadable, page);
        const std::array<Recommendation, 4> versions = ReadRecommendations(RecommendedVersions(page.text));
        using Kind = Recommendation::Kind;
        if (std::all_of(versions.begin(), versions.end(), [](const Recommendation& v) { return v.kind == Kind::Missing; }))
            return Failure{Outcome::NoRecommendation, Text(kNoRecommendations)};
        Json json = Json::object();
        for (ZoneProfile zone : kZoneProfiles) {
            // A value that is not a version is none, and the text says why, as the label does.
            const Recommendation& version = versions[static_cast<int>(zone)];
            json[std::string(NameOf(zone).key)] = ValueOrNull(version.text);
            if (!output_.json())
                print(Text(NameOf(zone).name) + "：" +
                      (version.kind == Kind::NotAVersion ? VersionRefusalCaption(*version.refusal) : version.text));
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
    // The end of a switch that is carried out (or was so already): the result, the launcher,
    // the log line.
    Outcome finishSwitch(const Invocation& in, SwitchRecord& record, const ClientStatus& before,
                         const ClientStatus& after, Outcome outcome) {
        record.after = ZoneKeyOf(after);
        say(outcome == Outcome::AlreadySet ? AlreadySetText(*ParseZone(in.operands[0]), record.version)
                                           : Text(SwitchTextsOf(*ParseZone(in.operands[0])).success));
        // The launcher starts in its own folder, as a shortcut starts it.
        const Text& folder = record.folder;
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
            emit({{"folder", Utf8(folder)}, {"zone", ZoneKeyOf(after)}, {"version", VersionJson(after)},
                  {"zone_before", ZoneKeyOf(before)}, {"version_before", VersionJson(before)},
                  {"result", CodeOf(outcome).word}, {"launched", launched}});
        else
            printStatus(folder, after);
        return ended;
    }

    // An interrupted switch that was finished first is told and logged as the switch it was
    // (once, though its own log line may have been written before it was interrupted).
    void tellFinished(const std::optional<FinishedStep>& finished, const Text& folder) {
        if (!finished) return;
        say(FinishedSwitchText(*finished));
        const std::optional<SwitchNotes> notes = SwitchNotes::From(finished->notes);
        if (!notes || finished->result.outcome != StepOutcome::Done) return;
        const SwitchRecord r{folder, Text(notes->zoneBefore), Text(ZoneKeyOf(detect(folder))), notes->version,
                             Text(NameOf(notes->zone).key), notes->versionBefore, notes->time};
        if (!AppendSwitchLogOnce(services_.logFile, r, Outcome::Switched))
            say(Text(kLogUnwritable) + Utf8ToText(services_.logFile));
    }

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
        Text folder = Utf8ToText(*given);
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
        print(ZoneLine(status));
        print(VersionLine(status.version.value_or(Text())));
    }

    // The zone's recommended version from the versions page, as a switch without a version takes it.
    OrFailure<Text> recommended(ZoneProfile zone) {
        const PageRead page = ReadPage(services_.http, services_.pages.versionsPage);
        if (page.failure) return Unreadable(kVersionsUnreadable, page);
        const Recommendation recommended = ReadRecommendations(RecommendedVersions(page.text))[static_cast<int>(zone)];
        switch (recommended.kind) {
            case Recommendation::Kind::Version: break;
            case Recommendation::Kind::Missing:
                return Failure{Outcome::NoRecommendation, "版本推荐页面上没有" + Text(NameOf(zone).name) + "的推荐版本。"};
            case Recommendation::Kind::StopWord: return Failure{Outcome::Refused, Text(SwitchTextsOf(zone).refusal)};
            case Recommendation::Kind::NotAVersion:
                return Failure{Outcome::NoRecommendation, "版本推荐页面上" + Text(NameOf(zone).name) +
                                                              "的推荐版本号有误。" + VersionRefusalText(*recommended.refusal)};
        }
        say(Text(kRecommendedUsed) + recommended.text);
        return recommended.text;
    }

    // A page that could not be read, and why.
    static Failure Unreadable(std::string_view which, const PageRead& page) {
        return {Outcome::PageUnreadable, Text(which) + ReadFailureText(*page.failure, page.status)};
    }

    void appendLog(const SwitchRecord& r, Outcome outcome) {
        if (!AppendSwitchLog(services_.logFile, r, outcome)) say(Text(kLogUnwritable) + Utf8ToText(services_.logFile));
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
