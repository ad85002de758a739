// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/detection.h"

#include "client_config/client_status.h"
#include "client_config/switching.h"
#include "program/controls.h"

namespace zonvex {

void DetectLocalClient(Program& p) {
    // A switch that was interrupted is finished before the files are read, and told once.
    if (const std::optional<FinishedStep> finished = FinishInterruptedSwitch(p.platform.files, p.state.ClientDir))
        p.ui.message(FinishedSwitchText(*finished));
    ShowClientStatus(p);
}

void ShowClientStatus(Program& p) {
    const ClientStatus status = ReadClientStatus(p.platform.files, p.state.ClientDir);
    auto lines = [&] {
        return p.ui.text(Window::Main, main_window::kZoneLine) + "\r\n" + p.ui.text(Window::Main, main_window::kVersionLine);
    };
    const Text before = lines();
    // The version is kept from an earlier read when this one finds none.
    if (status.version) p.state.DetectedVersion = *status.version;
    p.ui.setText(Window::Main, main_window::kZoneLine, ZoneLine(status));
    // On failure the version line keeps what it showed.
    if (status.zone || status.inconsistent) p.ui.setText(Window::Main, main_window::kVersionLine, VersionLine(p.state.DetectedVersion));
    // A change after a switch or a second look is told; the first look is heard with the focus.
    if (!before.starts_with(kDetecting) && lines() != before)
        p.ui.announce(Window::Main, lines());
}

}  // namespace zonvex
