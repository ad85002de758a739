// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wine prefixes a player has. Game managers give each game a prefix of its own and start
// it without exporting WINEPREFIX to the rest of the desktop, so besides $WINEPREFIX and
// ~/.wine the platform reads where the managers record theirs. A folder is a prefix when it
// holds drive_c/ and user.reg.
//
// Path texts of the program are mapped through one prefix, the "own" one ($WINEPREFIX, else
// ~/.wine). A path found in another prefix reaches the program in Wine's own form for a host
// path (Z:\home\...), so every later step (suffix removal, file access) works unchanged.
#include <string>
#include <vector>

#include "platform/linux/environment.h"
#include "text/text.h"

namespace zonvex::linux_platform {

struct WinePrefixEntry {
    std::string path;    // host path of the prefix folder
    std::string source;  // how it was found: "WINEPREFIX", "home" (~/.wine), "lutris", "bottles", "steam", "heroic", "playonlinux"
    std::string wine;    // the Wine the prefix's manager records for it (host path of a wine executable), empty when none
};

// True when the folder holds drive_c/ and user.reg.
bool IsWinePrefix(const std::string& folder);

// Every Wine prefix the platform knows, in search order, each folder once (however it is
// reached): $WINEPREFIX, ~/.wine, Lutris, Bottles, Steam, Heroic, PlayOnLinux. A manager's
// file that is damaged or cannot be read is skipped (see game_managers.h); so are a
// manager's file and a prefix (its user.reg) that are not the player's
// (Environment::trusts), e.g. another user's prefix in a Steam library on a shared disk.
std::vector<WinePrefixEntry> KnownWinePrefixes(const Environment& environment);

// The nearest folder above a host path that is a prefix; empty when there is none.
std::string PrefixHolding(const std::string& hostPath);

// A host path as a path text of the program, mapped through `ownPrefix`: a path on one of
// its drives (other than the one that is "/") in that drive's form ("C:\users\..."), any
// other in Wine's form for a host path ("Z:\home\...").
Text WindowsPathText(const std::string& hostPath, const std::string& ownPrefix);

}  // namespace zonvex::linux_platform
