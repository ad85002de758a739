// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handlers that only move between windows, and the windows' creation handlers.
#include "program/program.h"

namespace zonvex {

void OnStartWindowCreated(Program& p);
void OnMainWindowCreated(Program& p);
void OnDownloadWindowCreated(Program& p);

// StartWindow's download link: DownloadWindow opens beside it.
void OnDownloadFromStart(Program& p);
// MainWindow's download link: DownloadWindow opens beside it, whose recommendations go on
// refreshing (the reads run beside the windows, so nothing waits on them).
void OnDownloadFromMain(Program& p);
// MainWindow's link back to StartWindow, to choose another installation.
void OnBackToStart(Program& p);

}  // namespace zonvex
