// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainWindow's two status lines, drawn from what the installation at ClientDir says it is
// set to (client_config/client_status.h).
#include "program/program.h"

#include <string_view>

namespace zonvex {

// What both status lines say until the first detection has written them.
inline constexpr std::string_view kDetecting = "请稍等，正在判断...";

// Runs after MainWindow's creation and after every switch that wrote the client files. A
// switch that was interrupted is finished first (and told).
void DetectLocalClient(Program& p);
// The status lines alone, from the files as they are. Once the window has shown what the
// installation is set to, a change of it is told to screen readers as well.
void ShowClientStatus(Program& p);

}  // namespace zonvex
