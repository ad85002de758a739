// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/commands.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "bulletins/pages.h"
#include "client_config/client_version.h"
#include "client_config/kept_files.h"
#include "client_config/switching.h"
#include "ctl/switch_log.h"
#include "installation/installation.h"
#include "text/printable.h"

namespace zonvex::ctl {

namespace {

// The kinds of download link of each zone, as JSON names them.
constexpr std::array<std::string_view, kDownloadKinds> kLinkKinds{"client", "qq_member", "blue_diamond"};
constexpr std::string_view kPatchLabel = "手动补丁：";
constexpr std::string_view kValueStart = "（";

constexpr std::string_view kNoInstallationAt = "这里没有CF客户端（找不到 crossfire.exe）：";
constexpr std::string_view kNothingFound = "没有找到CF客户端，请给出客户端的安装目录。";
constexpr std::string_view kVersionsUnreadable = "无法读取版本推荐页面：";
constexpr std::string_view kNoRecommendations = "版本推荐页面上没有任何推荐版本。";
constexpr std::string_view kBulletinUnreadable = "无法读取公告页面：";
constexpr std::string_view kNoLinks = "公告页面上没有任何下载地址。";
constexpr std::string_view kRecommendedUsed = "没有给出版本号，使用推荐版本号：";
constexpr std::string_view kLaunching = "正在启动登录器：";
constexpr std::string_view kLogUnwritable = "无法写入日志文件：";
constexpr std::string_view kRestoreWord = "restore";  // what the log says was asked for
constexpr std::string_view kNothingKept = "没有保存过您原来的客户端文件：本程序还没有替换过这个客户端里您自己的文件。";
constexpr std::string_view kRestoredText = "已经放回您自己原来的客户端文件！";
constexpr std::string_view kAlreadyRestored = "客户端里已经是您原来的那组文件，不需要改动。";
constexpr std::string_view kKeptNow = "替换之前先保存了您原来的客户端文件，以后可以用 zonvexctl restore 放回去：";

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
        // Game managers throw a pre-launch command's output away: the log keeps every switch.
        SwitchRecord record = newRecord(ZoneKey(zone), in.operand(1));
        const OrFailure<Text> located = locate(in.operand(1));
        if (const Failure* f = std::get_if<Failure>(&located)) return logged(record, *f);
        const Text& folder = record.folder = std::get<Text>(located);
        // The page is read before the installation is held: a slow site keeps no other switch waiting.
        const OrFailure<Text> version = in.clientVersion ? Utf8ToText(*in.clientVersion) : recommended(zone);
        if (const Failure* f = std::get_if<Failure>(&version)) return logged(record, *f);
        record.version = std::get<Text>(version);
        SwitchNotes notes;
        notes.zone = NameOf(zone).key;
        notes.version = record.version;
        return change(in, record, {[&] { return HoldsZoneFiles(services_.files, folder, zone, record.version); },
                                   [&](HeldInstallation& held, const SwitchNotes& n) {
                                       return SwitchHeld(held, services_.files, services_.dataFolder, n);
                                   },
                                   notes, Text(SwitchTextsOf(zone).success), Outcome::Switched,
                                   AlreadySetText(zone, record.version)});
    }

    OrFailure<Outcome> restore(const Invocation& in) {
        SwitchRecord record = newRecord(Text(kRestoreWord), in.operand(0));
        const OrFailure<Text> located = locate(in.operand(0));
        if (const Failure* f = std::get_if<Failure>(&located)) return in.list ? *f : logged(record, *f);
        const Text& folder = record.folder = std::get<Text>(located);
        KeptFiles kept(services_.files, services_.dataFolder, folder);
        if (in.list) return listKept(folder, kept);
        std::optional<KeptSet> set;
        for (KeptSet& s : kept.sets())
            if (!set && (!in.keptSet || s.number == *in.keptSet)) set = std::move(s);
        if (!set)
            return logged(record, {Outcome::NothingKept,
                                   in.keptSet ? "没有编号为 " + std::to_string(*in.keptSet) + " 的那一组保存的文件（restore --list 列出各组）。"
                                              : Text(kNothingKept)});
        record.version = set->version;
        SwitchNotes notes;
        notes.zone = set->zone;
        notes.version = set->version;
        notes.restoredSet = set->number;
        return change(in, record, {[&] { return kept.installationHolds(*set); },
                                   [&](HeldInstallation& held, const SwitchNotes& n) {
                                       return RestoreHeld(held, services_.files, services_.dataFolder, *set, n);
                                   },
                                   notes, Text(kRestoredText), Outcome::Restored, Text(kAlreadyRestored)});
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
        const DownloadTable<Text> downloads = DownloadLinksOf(page.text);
        const bool noLink = std::all_of(downloads.begin(), downloads.end(), [](const auto& zone) {
            return std::all_of(zone.begin(), zone.end(), [](const Text& l) { return l.empty(); });
        });
        if (patch.empty() && noLink) return Failure{Outcome::NoLinks, Text(kNoLinks)};
        if (!output_.json()) print(Text(kPatchLabel) + patch);
        // "无" is the page's way of offering no link: to a script that is no link at all.
        auto link = [](const Text& l) { return OffersNoLink(l) ? Json(nullptr) : ValueOrNull(l); };
        Json zones = Json::object();
        for (size_t zone = 0; zone < kDownloadZones; ++zone)
            for (size_t kind = 0; kind < kDownloadKinds; ++kind) {
                const Text& download = downloads[zone][kind];
                std::string_view marker = kDownloadMarkers[zone][kind];
                if (!output_.json()) print(Text(marker.substr(0, marker.size() - kValueStart.size())) + download);
                zones[std::string(kZoneNames[zone].key)][std::string(kLinkKinds[kind])] = link(download);
            }
        if (output_.json()) emit({{"patch", link(patch)}, {"downloads", zones}});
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
        for (const SkippedPath& s : services_.skipped())
            skipped.push_back({{"path", s.path}, {"reason", s.reason}, {"culprit", s.culprit}});
        if (output_.json()) emit({{"installations", list}, {"skipped", skipped}});
        if (found.empty()) say(Text(kNothingFound));
        return found.empty() ? Outcome::NoInstallation : Outcome::Done;
    }

private:
    // A switch's log line, from before anything is known of it but what was asked.
    static SwitchRecord newRecord(const Text& asked, const std::optional<std::string>& folder) {
        SwitchRecord record;
        record.asked = asked;
        record.time = LogTime();
        if (folder) record.folder = Utf8ToText(*folder);
        return record;
    }
    Failure logged(const SwitchRecord& record, const Failure& f) {
        appendLog(record, f.outcome);
        return f;
    }

    // What a switch or a restore writes into the installation.
    struct Change {
        std::function<bool()> holdsAlready;  // the installation has exactly those files now
        std::function<SwitchResult(HeldInstallation&, const SwitchNotes&)> carryOut;
        SwitchNotes notes;  // the zone, the version (and the kept set) it writes
        Text success;
        Outcome done;
        Text already;  // said when the installation holds it already
    };

    // The installation held from before anything of it is read until the log line is
    // written; what an interrupted switch left finished first; the change carried out (or
    // found done already); the launcher; the log line.
    OrFailure<Outcome> change(const Invocation& in, SwitchRecord& record, const Change& c) {
        const Text& folder = record.folder;
        std::variant<HeldInstallation, HoldFailure> taken = HoldInstallation(services_.files, folder);
        if (const HoldFailure* unheld = std::get_if<HoldFailure>(&taken)) {
            const ClientStatus now = detect(folder);
            record.before = record.after = ZoneKeyOf(now);
            record.versionBefore = now.version.value_or(Text());
            if (unheld->busy) return logged(record, {Outcome::Busy, Text(kInstallationBusy), "busy"});
            // No lock can be made where nothing can be written; there, only "already so" is done.
            if (!c.holdsAlready()) {
                const SwitchResult result{SwitchOutcome::NotWritten, unheld->failure, std::nullopt};
                return logged(record, {Outcome::NotWritten, SwitchProblemText(result), ProblemWord(unheld->failure)});
            }
            return ended(in, record, c, now, now, Outcome::AlreadySet);
        }
        HeldInstallation& held = std::get<HeldInstallation>(taken);
        tellFinished(held.finishedBefore, folder);
        const ClientStatus before = detect(folder);
        record.before = record.after = ZoneKeyOf(before);
        record.versionBefore = before.version.value_or(Text());
        const Outcome outcome = c.holdsAlready() ? Outcome::AlreadySet : c.done;
        if (outcome != Outcome::AlreadySet) {
            SwitchNotes notes = c.notes;
            notes.zoneBefore = ZoneKeyOf(before);
            notes.versionBefore = record.versionBefore;
            notes.time = record.time;
            const SwitchResult result = c.carryOut(held, notes);
            if (result.kept) say(Text(kKeptNow) + KeptFiles(services_.files, services_.dataFolder, folder).folder());
            switch (result.outcome) {
                case SwitchOutcome::Switched: break;
                case SwitchOutcome::NoInstallation:
                    return logged(record, {Outcome::NoInstallation, Text(kNoInstallationAt) + folder, "no-installation"});
                case SwitchOutcome::Incomplete:
                    record.after = ZoneKeyOf(detect(folder));
                    return logged(record, {Outcome::Incomplete, SwitchProblemText(result), ProblemWord(result.failure)});
                case SwitchOutcome::NotKept:
                    return logged(record, {Outcome::NotKept, SwitchProblemText(result), CodeOf(Outcome::NotKept).word});
                case SwitchOutcome::NotWritten:
                case SwitchOutcome::Busy:
                    return logged(record, {Outcome::NotWritten, SwitchProblemText(result), ProblemWord(result.failure)});
            }
        }
        const Outcome end = ended(in, record, c, before, detect(folder), outcome);
        held.hold.done();
        return end;
    }

    // The end of a change that is carried out (or was so already): the result, the
    // launcher, the log line.
    Outcome ended(const Invocation& in, SwitchRecord& record, const Change& c, const ClientStatus& before,
                  const ClientStatus& after, Outcome outcome) {
        record.after = ZoneKeyOf(after);
        say(outcome == Outcome::AlreadySet ? c.already : c.success);
        // The launcher starts in its own folder, as a shortcut starts it.
        const Text& folder = record.folder;
        StartResult started = StartResult::Started;
        if (in.launch) {
            say(Text(kLaunching) + folder + Text(kLauncherSuffix));
            started = services_.starter.start(folder + Text(kLauncherSuffix), folder);
            if (started != StartResult::Started) say(LauncherFailureText(started));
        }
        const bool launched = in.launch && started == StartResult::Started;
        const Outcome end = in.launch && !launched ? Outcome::NotLaunched : outcome;
        appendLog(record, end);
        if (output_.json()) {
            Json json = {{"folder", Utf8(folder)}, {"zone", ZoneKeyOf(after)}, {"version", VersionJson(after)},
                         {"zone_before", ZoneKeyOf(before)}, {"version_before", VersionJson(before)},
                         {"result", CodeOf(outcome).word}, {"launched", launched}};
            if (c.notes.restoredSet) json["set"] = c.notes.restoredSet;
            emit(json);
        } else {
            printStatus(folder, after);
        }
        return end;
    }

    // The kept sets of the player's own files, the first first.
    OrFailure<Outcome> listKept(const Text& folder, const KeptFiles& kept) {
        const std::vector<KeptSet> sets = kept.sets();
        Json list = Json::array();
        for (const KeptSet& set : sets) {
            list.push_back({{"set", set.number}, {"date", set.date}, {"zone", set.zone}, {"version", ValueOrNull(set.version)}});
            if (!output_.json())
                output_.out() << set.number << '\t' << set.date << '\t' << set.zone << '\t' << Printable(Utf8(set.version))
                              << '\n';
        }
        if (output_.json()) emit({{"folder", Utf8(folder)}, {"kept", Utf8(kept.folder())}, {"sets", list}});
        if (sets.empty()) say(Text(kNothingKept));
        return Outcome::Done;
    }

    // An interrupted switch that was finished first is told and logged as the switch it was
    // (once, though its own log line may have been written before it was interrupted).
    void tellFinished(const std::optional<FinishedStep>& finished, const Text& folder) {
        if (!finished) return;
        say(FinishedSwitchText(*finished));
        const std::optional<SwitchNotes> notes = SwitchNotes::From(finished->notes);
        if (!notes || finished->result.outcome != StepOutcome::Done) return;
        const SwitchRecord r{folder, Text(notes->zoneBefore), Text(ZoneKeyOf(detect(folder))), notes->version,
                             notes->restoredSet ? Text(kRestoreWord) : Text(notes->zone), notes->versionBefore, notes->time};
        if (!AppendSwitchLogOnce(services_.logFile, r, notes->restoredSet ? Outcome::Restored : Outcome::Switched))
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
        if (auto why = services_.untrusted(folder)) return Failure{Outcome::NotPlayers, why->message};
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
        case CommandId::Restore: return session.restore(in);
        case CommandId::Versions: return session.versions(in);
        case CommandId::Links: return session.links(in);
        case CommandId::Find: return session.find(in);
    }
    return Usage("");
}

}  // namespace zonvex::ctl
