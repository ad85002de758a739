// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainWindow's two status lines, drawn from what the installation at ClientDir says it is
// set to (client_config/client_status.h).
#include "program/program.h"

namespace zonvex {

// Runs after MainWindow's creation and after every switch that wrote the client files. A
// switch that was interrupted is finished first (and told).
void DetectLocalClient(Program& p);
// The status lines alone, from the files as they are.
void ShowClientStatus(Program& p);

}  // namespace zonvex
