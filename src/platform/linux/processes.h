// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process list on Linux: Wine processes known by the Windows executable mapped into them.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interface/platform.h"
#include "platform/linux/environment.h"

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

// One running Windows program.
struct RunningProgramFound {
    unsigned long id = 0;
    std::string image;   // host path of the executable Wine mapped into the process
    std::string prefix;  // WINEPREFIX in its environment, else ~/.wine; when its environment
                         // cannot be read, the prefix holding the image (empty when none)
    Text path;           // the image as the program is given it (WindowsPathText)
};
// Every Wine process of the player under `procRoot` whose image has the file name `exeName`
// (ASCII letters compared without regard to case; every Wine process when empty), by
// ascending id. A process that cannot be read, or runs as another user, is skipped.
std::vector<RunningProgramFound> FindRunningPrograms(const Environment& environment, const Text& exeName,
                                                     const std::string& procRoot = "/proc");

// The Windows executable a Wine process runs, from its /proc maps: the mapped file named
// *.exe whose name starts with the process's short name (Wine names the process after its
// image; the kernel keeps 15 bytes of it), else the first mapped *.exe. Nothing when none.
std::optional<std::string> WineImageFromMaps(std::string_view maps, std::string_view shortName);

}  // namespace zonvex::linux_platform
