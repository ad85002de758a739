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
    Text versionBefore;
    std::string time;  // when the switch was asked for (LogTime); empty: when the line is written
};

// The time as the log writes it: local time to the second, with its offset from UTC.
std::string LogTime();

// Appends the record's line to the log `file` (AppendToPrivateLog), tab-separated: the time,
// the folder, the zones before and after, the version, the outcome's exit code and word, and
// the zone asked for and the version before (new columns go last, so that the columns before
// them stay where they were). Each field stays on its line and in its column whatever a page
// or a path holds, and reads back to what it was. A line is written whole or not at all.
// False when the line was not written.
bool AppendSwitchLog(const std::string& file, const SwitchRecord& record, Outcome outcome);
// The same, for a switch that may have been logged already (its journal outlived its log
// line): nothing is written when a line of the same time, folder, version, zone asked for
// and version before is in the log's last lines.
bool AppendSwitchLogOnce(const std::string& file, const SwitchRecord& record, Outcome outcome);

}  // namespace zonvex::ctl
