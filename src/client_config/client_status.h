// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which zone and client version an installation's files say it is set to, and the two status
// lines that say so; for the windows and zonvexctl alike.
#include <array>
#include <optional>
#include <string_view>

#include "client_config/zone_profiles.h"
#include "platform/interface/platform.h"
#include "text/text.h"

namespace zonvex {

// What an installation's files say it is set to.
struct ClientStatus {
    std::optional<ZoneProfile> zone;  // none when no signature matched
    std::optional<Text> version;      // none when the version data holds no version element
    // The directory servers and the version servers are not one zone's: a switch was cut
    // short by something this version could not finish, or the files were mixed by hand.
    bool inconsistent = false;
};
// Reads the installation's version data (a missing, empty or malformed file holds no version)
// and its directory servers.
ClientStatus ReadClientStatus(const FileSystem& files, const Text& clientDir);

// The zone as zonvexctl names it: its key, kUnknownZone or kInconsistentZone.
std::string_view ZoneKeyOf(const ClientStatus& status);

// Whether the two server lists name different zones' servers: the first version server is
// one zone's while the directory servers are not that zone's, or the directory servers are a
// test zone's while the first version server is another (a player's own live files may name
// version servers of their own). Without a version server there is nothing to compare.
bool ServerListsDisagree(std::optional<ZoneProfile> dirServerZone, std::string_view versionServer);

// The zone whose signature the directory-server text carries, tried in zone order.
std::optional<ZoneProfile> ClassifyDirServer(std::string_view dirServer);
// What each zone's signature cuts out of the directory-server text, in zone order.
std::array<Text, 4> SignatureCaptures(std::string_view dirServer);

// MainWindow's two status lines: the zone (or the failure text, or that the files disagree)
// and the version.
Text ZoneLine(const ClientStatus& status);
Text VersionLine(const Text& version);

}  // namespace zonvex
