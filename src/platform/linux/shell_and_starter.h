// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening links and starting programs on Linux, Windows executables in their Wine prefix.
#include <string>
#include <vector>

#include "platform/interface/platform.h"
#include "platform/linux/environment.h"

namespace zonvex::linux_platform {

// Opens http and https addresses with xdg-open; anything else is not opened.
class XdgShell final : public Shell {
public:
    void open(const Text& target) override;
};

// Starts a program detached. A Windows executable ("MZ") runs in the prefix that holds it
// (PrefixHolding; the own prefix when none does), with WINEPREFIX set to it, through $WINE,
// else the Wine the prefix's manager records when that file is there, else wine from PATH.
// Only the player's programs are started (Environment::trusts), the recorded Wine too: a
// program another user owns or can change is not started (and said on standard error).
class DetachedStarter final : public ProgramStarter {
public:
    explicit DetachedStarter(Environment environment) : environment_(std::move(environment)) {}
    StartResult start(const Text& path, const Text& folder) override;

private:
    Environment environment_;
};

// Starts argv detached from this process, with the variables of `setEnvironment` ("NAME=value")
// set on top of its own, in `folder` (a host path; the current folder when empty): it is
// never waited for and never left as a zombie. Returns false when it could not be started
// (the folder could not be entered, or the program not run).
bool SpawnDetached(const std::vector<std::string>& argv, const std::vector<std::string>& setEnvironment = {},
                   const std::string& folder = {});

}  // namespace zonvex::linux_platform
