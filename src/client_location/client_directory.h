// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StartWindow's ways to learn the client's installation folder. Each way only writes the
// folder edit box; the check runs on every change of its text.
#include <optional>
#include <vector>

#include "program/program.h"

namespace zonvex {

// The edit box changed: a folder that holds crossfire.exe (as written, or inside the quotes
// around it) becomes ClientDir and MainWindow takes over from StartWindow; anything else is
// left alone, silently.
void OnClientDirChanged(Program& p);
// Browse for the folder; a cancelled dialog leaves the edit box as it was.
void OnBrowseForClientDir(Program& p);
// The folder the client recorded in the registry.
void OnRegistryLookup(Program& p);
// The folder of the running client; when none runs, says so and what to do.
void OnRunningClientSearch(Program& p);

// The executable path of the first process of the snapshot with that executable name (ASCII
// letters compared without case): the empty text when its path cannot be read; nothing when
// no such process runs.
std::optional<Text> RunningProcessPath(const ProcessList& processes, const std::vector<ProcessEntry>& snapshot,
                                       const Text& name);

}  // namespace zonvex
