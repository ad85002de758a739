// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/switch_zone.h"

#include "client_config/client_version.h"
#include "client_config/detection.h"
#include "client_config/kept_files.h"
#include "installation/installation.h"
#include "program/controls.h"

namespace zonvex {

namespace {

constexpr std::string_view kNotReady = "版本号还没获取完成，请等待获取完成后再尝试！";
constexpr std::string_view kAutoFilled = "由于您没有填写版本号，软件已自动填写了推荐版本号：";
constexpr std::string_view kVersionWritten = "客户端的版本号现在是：";
constexpr std::string_view kKeptNow = "您原来的客户端文件已经先保存好了，以后可以用“还原到正式服”放回去。";
constexpr std::string_view kRestored = "已经放回您自己原来的客户端文件！";
constexpr std::string_view kOffer = "要放回您自己原来的客户端文件吗？它们是本程序在第一次替换之前保存的（";
constexpr std::string_view kOfferChoices =
    "）。\n\n是：放回您原来的文件\n否：写入本程序自带的正服文件\n取消：什么也不改";

}  // namespace

bool SpeakText(Program& p, const Text& text) { return p.platform.voice.speak(text); }

namespace {

// After the files changed: the version field emptied, what the installation now says, the
// launcher in its own folder, the success with the version written, and what went wrong
// with the launcher.
void AfterSwitch(Program& p, const SwitchResult& result, const Text& success, const Text& version,
                 const std::optional<Text>& spoken) {
    WindowSystem& ui = p.ui;
    const Text& dir = p.state.ClientDir;
    if (result.finishedBefore) ui.message(FinishedSwitchText(*result.finishedBefore));
    if (result.outcome != SwitchOutcome::Switched) {
        if (result.outcome == SwitchOutcome::Incomplete) ShowClientStatus(p);
        ui.message(SwitchProblemText(result));
        return;
    }
    ui.setText(Window::Main, main_window::kVersionField, "");
    DetectLocalClient(p);
    if (spoken) SpeakText(p, *spoken);
    const StartResult started = p.platform.starter.start(dir + Text(kLauncherSuffix), dir);
    ui.message(success + "\n" + Text(kVersionWritten) + version + (result.kept ? "\n" + Text(kKeptNow) : Text()));
    if (started != StartResult::Started) ui.message(LauncherFailureText(started));
}

// Before the live servers' files go in where a kept set of the player's own files could go
// back: which. Nothing when the player closed the question (nothing is to happen), true
// when the kept set was put back (all is done).
std::optional<bool> OfferKeptFiles(Program& p) {
    KeptFiles kept(p.platform.files, p.platform.dataFolder, p.state.ClientDir);
    const std::vector<KeptSet> sets = kept.sets();
    if (sets.empty() || kept.installationHolds(sets.front())) return false;
    const KeptSet& first = sets.front();
    const std::optional<bool> restore = p.ui.ask(OfferText(first));
    if (!restore) return std::nullopt;
    if (!*restore) return false;
    const SwitchResult result =
        RestoreInstallation(p.platform.files, p.platform.dataFolder, p.state.ClientDir, first);
    AfterSwitch(p, result, Text(kRestored), first.version, std::nullopt);
    return true;
}

}  // namespace

Text OfferText(const KeptSet& set) {
    return Text(kOffer) + set.date.substr(0, 10) + "，版本号 " + (set.version.empty() ? Text("未知") : set.version) +
           Text(kOfferChoices);
}

void SwitchZone(Program& p, ZoneProfile zone) {
    const SwitchTexts& texts = SwitchTextsOf(zone);
    const RecommendationState& recommendations = p.state.Recommendations;
    WindowSystem& ui = p.ui;

    // 1. Until the first tick's reads have ended, no switch is offered.
    if (!recommendations.arrived) {
        ui.message(Text(kNotReady));
        return;
    }

    // 2. The live servers, where the player's own files were kept: put those back instead?
    if (zone == ZoneProfile::LiveServers) {
        const std::optional<bool> offered = OfferKeptFiles(p);
        if (!offered || *offered) return;
    }

    // 3. An empty field takes the zone's recommendation, as the page last gave it; a tick
    //    while a box is open changes nothing of this switch. Only a version is written.
    Text version = ui.text(Window::Main, main_window::kVersionField);
    const bool autoFill = TrimmedOfBlanks(version).empty();
    if (autoFill) {
        const Recommendation recommended = ReadRecommendation(recommendations.versions[static_cast<int>(zone)], texts.stopWord);
        switch (recommended.kind) {
            case Recommendation::Kind::Version: break;
            case Recommendation::Kind::Missing: ui.message(Text(kRecommendationMissing)); return;
            case Recommendation::Kind::StopWord: ui.message(Text(texts.refusal)); return;
            case Recommendation::Kind::NotAVersion: ui.message(RecommendationRefusalText(*recommended.refusal)); return;
        }
        version = recommended.text;
        ui.setText(Window::Main, main_window::kVersionField, version);
        ui.message(Text(kAutoFilled) + version);
    } else {
        std::variant<Text, VersionRefusal> typed = ReadClientVersion(version);
        if (const VersionRefusal* refusal = std::get_if<VersionRefusal>(&typed)) {
            ui.message(VersionRefusalText(*refusal));
            return;
        }
        version = std::get<Text>(std::move(typed));
    }

    // 4. The files, in one step, the player's own kept first. A switch that was interrupted
    //    before is finished first and told. A version left in the field after a failure is
    //    taken as typed by the next click.
    const SwitchResult result = SwitchInstallation(p.platform.files, p.platform.dataFolder, p.state.ClientDir, zone, version);
    AfterSwitch(p, result, Text(texts.success), version,
                autoFill ? std::optional<Text>(Text(texts.spoken)) : std::nullopt);
}

}  // namespace zonvex
