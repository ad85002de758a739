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
};
// Reads the installation's version data (a missing, empty or malformed file holds no version)
// and its directory servers.
ClientStatus ReadClientStatus(const FileSystem& files, const Text& clientDir);

// The zone whose signature the directory-server text carries, tried in zone order.
std::optional<ZoneProfile> ClassifyDirServer(std::string_view dirServer);
// What each zone's signature cuts out of the directory-server text, in zone order.
std::array<Text, 4> SignatureCaptures(std::string_view dirServer);

// MainWindow's two status lines: the zone (or the failure text) and the version.
Text ZoneLine(std::optional<ZoneProfile> zone);
Text VersionLine(const Text& version);

}  // namespace zonvex
