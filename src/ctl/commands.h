// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zonvexctl's six commands: status, switch, restore, versions, links and find.
#include "ctl/command_line.h"
#include "ctl/output.h"
#include "ctl/zonvexctl.h"

namespace zonvex::ctl {

// Carries out the invocation's command against the services; what it finds goes to `output`.
// A failure is returned for Output::fail to say.
OrFailure<Outcome> RunCommand(const Invocation& in, ControlServices& services, Output& output);

}  // namespace zonvex::ctl
