// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zonvexctl's log: one line for each switch, which game managers' players read since the
// managers throw a pre-launch command's output away.
#include <string>

#include "ctl/outcomes.h"

namespace zonvex::ctl {

// What the log says of a switch; empty where it is not known (yet).
struct SwitchRecord {
    Text folder, before, after, version;  // before and after: the zones as the JSON names them
    Text asked;                           // the zone asked for, as the JSON names it
};

// Appends the record's line to the log `file` (AppendToPrivateLog), tab-separated: the time,
// the folder, the zones before and after, the version, the outcome's exit code and word, and
// the zone asked for (last, so that the columns before it stay where they were). Each field
// stays on its line and in its column whatever a page or a path holds, and reads back to
// what it was. False when the line was not written.
bool AppendSwitchLog(const std::string& file, const SwitchRecord& record, Outcome outcome);

}  // namespace zonvex::ctl
