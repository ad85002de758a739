// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/switch_zone.h"

#include "client_config/client_version.h"
#include "client_config/detection.h"
#include "installation/installation.h"
#include "program/controls.h"

namespace zonvex {

namespace {

constexpr std::string_view kNotReady = "版本号还没获取完成，请等待获取完成后再尝试！";
constexpr std::string_view kAutoFilled = "由于您没有填写版本号，软件已自动填写了推荐版本号：";

}  // namespace

bool SpeakText(Program& p, const Text& text) { return p.platform.voice.speak(text); }

void SwitchZone(Program& p, ZoneProfile zone) {
    const SwitchTexts& texts = SwitchTextsOf(zone);
    const RecommendationState& recommendations = p.state.Recommendations;
    WindowSystem& ui = p.ui;

    // 1. Until the first tick's reads have ended, no switch is offered.
    if (!recommendations.arrived) {
        ui.message(Text(kNotReady));
        return;
    }

    // 2. An empty field takes the zone's recommendation, as the page last gave it; a tick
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

    // 3. The files, in one step. A switch that was interrupted before is finished first and
    //    told. A version left in the field after a failure is taken as typed by the next click.
    const Text& dir = p.state.ClientDir;
    const SwitchResult result = SwitchInstallation(p.platform.files, dir, zone, version);
    if (result.finishedBefore) ui.message(FinishedSwitchText(*result.finishedBefore));
    if (result.outcome != SwitchOutcome::Switched) {
        if (result.outcome == SwitchOutcome::Incomplete) ShowClientStatus(p);
        ui.message(SwitchProblemText(result));
        return;
    }

    // 4. What the installation now says, the congratulation, the launcher in its own folder.
    ui.setText(Window::Main, main_window::kVersionField, "");
    DetectLocalClient(p);
    if (autoFill) SpeakText(p, Text(texts.spoken));
    const StartResult started = p.platform.starter.start(dir + Text(kLauncherSuffix), dir);
    ui.message(Text(texts.success));
    if (started != StartResult::Started) ui.message(LauncherFailureText(started));
}

}  // namespace zonvex
