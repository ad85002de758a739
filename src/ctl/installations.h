// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where zonvexctl looks for client installations when it is not told a folder, and whose
// things it may use: the Linux side of ControlServices.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ctl/zonvexctl.h"
#include "platform/interface/platform.h"
#include "platform/linux/environment.h"

namespace zonvex {

// A sign of an installation: the path of its running client's image, <folder>\rude\Client.exe,
// as a prefix's registry records it or a running client shows it.
struct ClientSighting {
    Text image;
    std::string prefix;  // the Wine prefix it was seen in
    std::string source;  // "registry" or "running"
};

// The installations the sightings point at, in their order: each folder once, and only
// when it holds crossfire.exe and is the player's (a folder another user owns or can write
// to is recorded in environment.skipped instead).
std::vector<Installation> InstallationsSeen(std::span<const ClientSighting> sightings, const FileSystem& files,
                                            const linux_platform::Environment& environment);

// Every sighting in the player's Wine prefixes: the value each prefix's registry records, in
// the prefixes' search order ($WINEPREFIX first), then every running client (Client.exe).
std::vector<ClientSighting> ClientSightings(const linux_platform::Environment& environment,
                                            const std::string& procRoot = "/proc");

// For a person at a terminal, who may give a Wine prefix, or a Windows path of a game
// manager's prefix without setting WINEPREFIX:
// - `given` is a Wine prefix: the note names, as host paths, the installations its registry
//   records or its running clients show (or says there are none); nothing is taken;
// - `given` is a drive path (C:\...) and WINEPREFIX is not set: the player's prefixes that
//   `find` knows are looked in, and when exactly one holds an installation there, it is
//   taken (in Wine's form for a host path) and the note says which prefix; when several do,
//   the note names them.
FolderGuess GuessFolder(const Text& given, const linux_platform::Environment& environment,
                        const std::string& procRoot = "/proc");

// What was not used while looking so far (environment.skipped), as zonvexctl reports it.
std::vector<SkippedPath> SkippedWhileLooking(const linux_platform::Environment& environment);
// Why a folder given on the command line (mapped through the own prefix) is not the
// player's to use (Untrusted); nothing when it is.
std::optional<SkippedPath> UntrustedFolder(const Text& folder, const linux_platform::Environment& environment);

}  // namespace zonvex
