// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_flow.h"

#include "bulletins/bulletins.h"
#include "client_config/detection.h"
#include "program/controls.h"
#include "skin/skin.h"

namespace zonvex {

void OnStartWindowCreated(Program& p) { AttachSkin(p, kStartWindowSkin); }

// DetectLocalClient runs only after the bulletin read and its announcement.
void OnMainWindowCreated(Program& p) { AnnounceAndStartRefreshing(p, DetectLocalClient); }

void OnDownloadWindowCreated(Program& p) { CutDownloadLinks(p); }

void OnDownloadFromStart(Program& p) { p.ui.open(Window::Download); }

void OnDownloadFromMain(Program& p) { p.ui.open(Window::Download); }

void OnBackToStart(Program& p) {
    // The refresh timer is set to 0 before MainWindow goes, and StartWindow opens before
    // MainWindow closes, since the program runs only until its last window is gone.
    p.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 0);
    p.ui.open(Window::Start);
    p.ui.close(Window::Main);
}

}  // namespace zonvex
