// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process list on Linux: Wine processes known by the Windows executable mapped into them.
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/interface/platform.h"

namespace zonvex::linux_platform {

// Processes from a /proc tree. A Wine process is known by the Windows executable mapped into
// it (WineImageFromMaps), whatever its command line says: its image's name is the process's
// name, and its path is given mapped through the own prefix (WindowsPathText). Only the
// player's own processes are listed: one that runs as another user, or whose maps cannot be
// read (gone), is skipped.
class ProcProcesses final : public ProcessList {
public:
    explicit ProcProcesses(std::string ownPrefix, std::string procRoot = "/proc", uid_t player = geteuid())
        : prefix_(std::move(ownPrefix)), root_(std::move(procRoot)), player_(player) {}
    std::optional<std::vector<ProcessEntry>> snapshot() const override;
    std::optional<Text> modulePath(unsigned long id) const override;

private:
    std::string prefix_, root_;
    uid_t player_;
};

}  // namespace zonvex::linux_platform
