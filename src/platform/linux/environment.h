// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the platform reads of its surroundings: the player's home, Wine's variables, the XDG
// folders, and whose things it uses.
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/linux/trust.h"

namespace zonvex::linux_platform {

// What the platform reads of its surroundings; tests pass fake homes.
struct Environment {
    std::string home;        // $HOME, else the player's home in the user database
    std::string winePrefix;  // $WINEPREFIX; empty when unset
    std::string wine;        // $WINE, the Wine to start Windows programs with; empty when unset
    // The XDG base folders, each from its variable when that holds an absolute path.
    std::string dataHome;    // $XDG_DATA_HOME, else <home>/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else <home>/.config
    std::string cacheHome;   // $XDG_CACHE_HOME, else <home>/.cache
    std::string stateHome;   // $XDG_STATE_HOME, else <home>/.local/state
    uid_t player = 0;        // whose prefixes, files and processes are used: this process's effective user
    std::shared_ptr<SkipReport> skipped;  // what was not used; never null

    // Untrusted(hostPath, player), recorded in `skipped` when it is not to be used.
    bool trusts(const std::string& hostPath) const;

    // This process's environment; what is skipped is said on standard error.
    static Environment Current();
    // A home with nothing else set; what is skipped is only recorded.
    static Environment ForHome(std::string home);
    // The prefix path texts are mapped through: winePrefix, else <home>/.wine.
    std::string ownPrefix() const;
};

}  // namespace zonvex::linux_platform
