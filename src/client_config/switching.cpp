// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/switching.h"

#include "client_config/client_status.h"
#include "client_config/stamp.h"
#include "installation/record_text.h"
#include "installation/installation.h"
#include "client_config/version_data_document.h"

namespace zonvex {

namespace {

constexpr std::string_view kInstallationGone =
    "所选目录里已经没有 crossfire.exe 了，客户端可能已被移动或删除，请重新选择客户端目录。";
// Ends each failure cause that leaves the files as they were; when a result carries no
// WriteFailure, it is the whole cause.
constexpr std::string_view kNothingChanged = "客户端的文件没有任何改动。";
constexpr std::string_view kIncomplete = "转换没有全部完成！";
constexpr std::string_view kNotKept = "替换之前要先保存您原来的客户端文件，但是保存不了：";
constexpr std::string_view kRestoreFinished = "上次放回您自己的客户端文件时被中断了，现在已经放回";
// Follows an Incomplete switch's cause and an interrupted switch that still could not be finished:
// in both cases the journal stays, and the next holder of the installation finishes it.
constexpr std::string_view kFinishedLater =
    "已经换好的文件和其余文件不是同一个区的；下次打开本程序（或运行 zonvexctl）时会自动完成这次转换。";
constexpr std::string_view kInterruptedFinished = "上次的转换被中断了，现在已经完成";
constexpr std::string_view kInterruptedUnfinished = "上次的转换被中断了，现在还没能完成：";

// What tells the four switches apart, besides their files and recommendation label.
constexpr SwitchTexts kSwitchTexts[] = {
    {{}, {}, "恭喜您已经成功转换到体验服一区", "已成功转换到体验服一区！"},
    {{}, {}, "恭喜您已经成功转换到体验服二区", "已成功转换到体验服二区！"},
    {"已经停服", "此服务器已经停服", "恭喜您已经成功转换到体验服三区", "已成功转换到体验服三区！"},
    {"不可还原", "目前无法还原正服", "恭喜您已经成功还原到正服", "已成功还原到正服！"},
};

// Why a file could not be written, and which: "无法写入 <file>：<why>".
Text WriteFailureText(const WriteFailure& f) {
    // Each FileProblem picks its sentence; for example, ReadOnly on a path gives 无法写入
    // <path>：文件是只读的。
    Text why;
    switch (f.problem) {
        case FileProblem::ReadOnly: why = "文件是只读的。"; break;
        case FileProblem::NoPermission: why = "没有写入权限。"; break;
        case FileProblem::NeedsAdministrator:
            why = "没有写入权限。请右键点击本程序，选择“以管理员身份运行”后再试。";
            break;
        case FileProblem::MissingFolder: why = "它所在的文件夹不存在，客户端可能不完整。"; break;
        case FileProblem::DiskFull: why = "磁盘空间不足。"; break;
        case FileProblem::InUse: why = "文件正被其他程序（如正在运行的游戏）使用，请先关闭游戏后再试。"; break;
        case FileProblem::Other: why = "写入时出错。"; break;
    }
    return "无法写入 " + f.path + "：" + why;
}

}  // namespace

// The zone's integer value indexes kSwitchTexts, so its rows follow ZoneProfile's values, and zone
// must be one of the four values they stand for.
const SwitchTexts& SwitchTextsOf(ZoneProfile zone) { return kSwitchTexts[static_cast<int>(zone)]; }

bool IsStopWord(ZoneProfile zone, const Text& recommendation) {
    const std::string_view stopWord = SwitchTextsOf(zone).stopWord;
    // Only a zone with a stop word can refuse, so the first two rows never match. The match is
    // exact: 已经停服 stops the third zone, but the same text with a blank added does not.
    return !stopWord.empty() && recommendation == stopWord;
}

std::array<Replacement, 3> ZoneFiles(ZoneProfile zone, const Text& version) {
    // The version data is rebuilt from the template and saved the same way on every call, so equal
    // versions give equal bytes, which HoldsZoneFiles depends on.
    return {{{kDirServerSuffix, std::string(FilesOf(zone).dirServer)},
             {kVersionServerSuffix, std::string(FilesOf(zone).versionServer)},
             {kVersionDataSuffix, StampedVersionData(version)}}};
}

bool HoldsZoneFiles(const FileSystem& files, const Text& clientDir, ZoneProfile zone, const Text& version) {
    // Every byte counts, trailing blanks and line breaks included; the first file that differs
    // ends the check with false.
    for (const Replacement& file : ZoneFiles(zone, version))
        if (files.read(clientDir + Text(file.suffix)) != file.bytes) return false;
    return true;
}

StepNotes SwitchNotes::step() const {
    StepNotes notes;
    notes.set("zone", Text(zone));
    notes.set("version", version);
    notes.set("zone-before", zoneBefore);
    notes.set("version-before", versionBefore);
    notes.set("time", time);
    // restored-set is written only for a kept set, so a zone switch's notes lack it and From reads
    // it back as 0.
    if (restoredSet) notes.set("restored-set", std::to_string(restoredSet));
    return notes;
}

std::optional<SwitchNotes> SwitchNotes::From(const StepNotes& notes) {
    const Text restored = notes.get("restored-set");
    SwitchNotes switched{notes.get("zone"), notes.get("version"), notes.get("zone-before"), notes.get("version-before"),
                         notes.get("time"), restored.empty() ? 0 : std::atoi(restored.c_str())};
    // The notes are accepted when they name a kept set or a zone key that ZoneOfKey knows.
    // Otherwise the result is nothing, and FinishedSwitchText then says only that the interrupted
    // switch was finished.
    if (!switched.restoredSet && !ZoneOfKey(switched.zone)) return std::nullopt;
    return switched;
}

std::variant<HeldInstallation, HoldFailure> HoldInstallation(FileSystem& files, const Text& clientDir) {
    std::variant<InstallationHold, HoldFailure> taken = InstallationHold::Take(files, clientDir);
    if (HoldFailure* failure = std::get_if<HoldFailure>(&taken)) return *failure;
    HeldInstallation held{std::move(std::get<InstallationHold>(taken)), std::nullopt};
    // Finishing what an interrupted switch left is part of taking the hold, so a switch held
    // through here starts from a finished state; finishedBefore carries that result on to the
    // player.
    held.finishedBefore = held.hold.finishInterrupted();
    return held;
}

std::optional<FinishedStep> FinishInterruptedSwitch(FileSystem& files, const Text& clientDir) {
    // This is checked without holding, so an installation with nothing unfinished is not locked
    // here; a hold that cannot be taken also gives nothing.
    if (!InstallationHold::LeftUnfinished(files, clientDir)) return std::nullopt;
    std::variant<HeldInstallation, HoldFailure> taken = HoldInstallation(files, clientDir);
    HeldInstallation* held = std::get_if<HeldInstallation>(&taken);
    if (!held) return std::nullopt;
    // The journal is ended only when the step came out Done; otherwise it stays for the next
    // holder to try again.
    if (held->finishedBefore && held->finishedBefore->result.outcome == StepOutcome::Done) held->hold.done();
    return held->finishedBefore;
}

namespace {

// Keeps the player's own files, then gives the installation the contents in one step.
SwitchResult ReplaceHeld(HeldInstallation& held, FileSystem& files, const Text& dataFolder,
                         std::span<const Replacement> contents, const SwitchNotes& notes) {
    SwitchResult result{SwitchOutcome::Switched, std::nullopt, held.finishedBefore};
    // This is checked again under the hold, after any interrupted switch in the folder has been
    // finished.
    if (!IsInstallation(files, held.hold.folder())) {
        result.outcome = SwitchOutcome::NoInstallation;
        return result;
    }
    // The player's own files are kept once the new ones are staged (a switch that cannot
    // write keeps nothing) and before the commit (a switch never goes on without them).
    KeptFiles kept(files, dataFolder, held.hold.folder());
    bool notKept = false;
    // The callback runs inside replace and reports back by reference: result.kept when files were
    // kept now, and notKept when keeping them failed.
    StepResult step = held.hold.replace(contents, notes.step(), [&]() -> std::optional<WriteFailure> {
        // WholeSwitch sets notes.time to the time of the request; the current local time is used
        // only for notes that come without one.
        const KeepResult keeping = kept.keepCurrent(notes.time.empty() ? LocalTimeText() : notes.time);
        result.kept = keeping.kept;
        notKept = keeping.failure.has_value();
        return keeping.failure;
    });
    // A failed keep wins over step.outcome and becomes NotKept, whose cause SwitchFailureCause
    // ends with kNothingChanged.
    if (notKept) {
        result.outcome = SwitchOutcome::NotKept;
        result.failure = std::move(step.failure);
        return result;
    }
    result.failure = std::move(step.failure);
    switch (step.outcome) {
        case StepOutcome::Done: break;
        case StepOutcome::NotWritten: result.outcome = SwitchOutcome::NotWritten; break;
        case StepOutcome::Incomplete: result.outcome = SwitchOutcome::Incomplete; break;
    }
    return result;
}

// Holds the installation and does what `step` does with it, the zone and version before in
// its notes; done when it switched.
template <class Step>
SwitchResult WholeSwitch(FileSystem& files, const Text& clientDir, SwitchNotes notes, Step step) {
    // The lock file goes into the installation's folder: without one there, there is nothing to switch.
    if (!IsInstallation(files, clientDir)) return {SwitchOutcome::NoInstallation, std::nullopt, std::nullopt};
    std::variant<HeldInstallation, HoldFailure> taken = HoldInstallation(files, clientDir);
    if (const HoldFailure* failure = std::get_if<HoldFailure>(&taken))
        return {failure->busy ? SwitchOutcome::Busy : SwitchOutcome::NotWritten, failure->failure, std::nullopt};
    HeldInstallation& held = std::get<HeldInstallation>(taken);
    // The status is read after the hold is taken and any interrupted switch is finished, so
    // zoneBefore and versionBefore describe the files this switch replaces.
    const ClientStatus before = ReadClientStatus(files, clientDir);
    notes.zoneBefore = ZoneKeyOf(before);
    notes.versionBefore = before.version.value_or(Text());
    notes.time = LocalTimeText();
    SwitchResult result = step(held, notes);
    // Only a switched result ends the journal; for every other outcome, held.hold.done() is not
    // called and the journal is left for the next holder.
    if (result.outcome == SwitchOutcome::Switched) held.hold.done();
    return result;
}

}  // namespace

SwitchResult SwitchHeld(HeldInstallation& held, FileSystem& files, const Text& dataFolder, const SwitchNotes& notes) {
    // A zone key that ZoneOfKey does not know falls back to the live servers' files.
    const std::array<Replacement, 3> contents = ZoneFiles(ZoneOfKey(notes.zone).value_or(ZoneProfile::LiveServers), notes.version);
    return ReplaceHeld(held, files, dataFolder, contents, notes);
}

SwitchResult RestoreHeld(HeldInstallation& held, FileSystem& files, const Text& dataFolder, const KeptSet& set,
                         const SwitchNotes& notes) {
    // KeptFiles::Restoring turns the set into the replacement contents, which then pass through
    // ReplaceHeld's keeping step like any switch.
    return ReplaceHeld(held, files, dataFolder, KeptFiles::Restoring(set), notes);
}

SwitchResult SwitchInstallation(FileSystem& files, const Text& dataFolder, const Text& clientDir, ZoneProfile zone,
                                const Text& version) {
    SwitchNotes notes;
    notes.zone = NameOf(zone).key;
    notes.version = version;
    return WholeSwitch(files, clientDir, notes, [&](HeldInstallation& held, const SwitchNotes& n) {
        return SwitchHeld(held, files, dataFolder, n);
    });
}

SwitchResult RestoreInstallation(FileSystem& files, const Text& dataFolder, const Text& clientDir, const KeptSet& set) {
    SwitchNotes notes;
    notes.zone = set.zone;
    notes.version = set.version;
    // A non-zero restoredSet lets From accept these notes even when set.zone is not a known key,
    // and FinishedSwitchText tells them as a restore.
    notes.restoredSet = set.number;
    return WholeSwitch(files, clientDir, notes, [&](HeldInstallation& held, const SwitchNotes& n) {
        return RestoreHeld(held, files, dataFolder, set, n);
    });
}

Text SwitchFailureCause(const SwitchResult& result) {
    if (result.outcome == SwitchOutcome::NoInstallation) return Text(kInstallationGone);
    if (result.outcome == SwitchOutcome::NotKept && result.failure)
        return Text(kNotKept) + WriteFailureText(*result.failure) + Text(kNothingChanged);
    if (result.outcome == SwitchOutcome::Busy) return Text(kInstallationBusy);
    if (result.outcome == SwitchOutcome::Incomplete && result.failure)
        return WriteFailureText(*result.failure) + Text(kFinishedLater);
    if (!result.failure) return Text(kNothingChanged);
    return WriteFailureText(*result.failure) + Text(kNothingChanged);
}

Text SwitchProblemText(const SwitchResult& result) {
    // Busy gets no 转换失败！ in front, and Incomplete is led by kIncomplete; every other failure is
    // led by kSwitchFailed.
    switch (result.outcome) {
        case SwitchOutcome::Switched: return {};
        case SwitchOutcome::Busy: return Text(kInstallationBusy);
        case SwitchOutcome::Incomplete: return Text(kIncomplete) + SwitchFailureCause(result);
        default: return Text(kSwitchFailed) + SwitchFailureCause(result);
    }
}

Text FinishedSwitchText(const FinishedStep& finished) {
    // A step that did not come out Done is told with its failure, if there is one, and with
    // kFinishedLater, because its journal stays.
    if (finished.result.outcome != StepOutcome::Done)
        return Text(kInterruptedUnfinished) +
               (finished.result.failure ? WriteFailureText(*finished.result.failure) : Text()) + Text(kFinishedLater);
    const std::optional<SwitchNotes> notes = SwitchNotes::From(finished.notes);
    if (!notes) return Text(kInterruptedFinished) + "。";
    if (notes->restoredSet) return Text(kRestoreFinished) + "，版本号 " + notes->version + "。";
    // ZoneOfKey has a value here, because From returns notes with restoredSet 0 only when their
    // zone key is known.
    return Text(kInterruptedFinished) + "：客户端已转换到" + Text(NameOf(*ZoneOfKey(notes->zone)).name) + "，版本号 " +
           notes->version + "。";
}

Text LauncherFailureText(StartResult result) {
    switch (result) {
        case StartResult::Started: return {};
        case StartResult::Missing: return "没有找到登录器 QQLogin.exe，请检查客户端是否完整，或手动启动游戏。";
        case StartResult::NotAProgram: return "登录器 QQLogin.exe 无法运行（不是可以运行的程序），请手动启动游戏。";
        case StartResult::Refused: return "登录器 QQLogin.exe 没能启动（系统拒绝了启动），请手动启动游戏。";
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

}  // namespace zonvex
