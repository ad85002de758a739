// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where zonvexctl looks for client installations when it is not told a folder.
#include <span>
#include <string>
#include <vector>

#include "platform/linux/wine_prefixes.h"
#include "platform/platform.h"

namespace zonvex {

// A sign of an installation: the path of its running client's image, <folder>\rude\Client.exe,
// as a prefix's registry records it or a running client shows it.
struct ClientSighting {
    Text image;
    std::string prefix;  // the Wine prefix it was seen in
    std::string source;  // "registry" or "running"
};

struct Installation {
    Text folder;         // as the program takes it: a Windows path, or a host path
    std::string prefix;  // the Wine prefix it was found in
    std::string source;  // how: "registry" or "running"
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

}  // namespace zonvex
