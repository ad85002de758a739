// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four server targets and the exact bytes of every client file written for them.
#include <array>
#include <optional>
#include <string_view>

namespace zonvex {

enum class ZoneProfile { TestZone1, TestZone2, TestZone3, LiveServers };

// In the order of the recommendation rows, the buttons and detection.
inline constexpr std::array kZoneProfiles = {ZoneProfile::TestZone1, ZoneProfile::TestZone2,
                                             ZoneProfile::TestZone3, ZoneProfile::LiveServers};

// The zones as zonvexctl's command line, its JSON and log, and a switch's journal name them
// (the key) and as the player reads them (the name), in zone order.
struct ZoneName {
    std::string_view key;
    std::string_view name;
};
inline constexpr ZoneName kZoneNames[] = {
    {"test1", "体验服一区"}, {"test2", "体验服二区"}, {"test3", "体验服三区"}, {"live", "正服"}};
inline const ZoneName& NameOf(ZoneProfile zone) { return kZoneNames[static_cast<int>(zone)]; }
inline std::optional<ZoneProfile> ZoneOfKey(std::string_view key) {
    for (ZoneProfile zone : kZoneProfiles)
        if (NameOf(zone).key == key) return zone;
    return std::nullopt;
}
// What the zone of an installation is called that is set to no zone, or to two at once.
inline constexpr std::string_view kUnknownZone = "unknown";
inline constexpr std::string_view kInconsistentZone = "inconsistent";

// A zone's two server lists: written whole, byte for byte.
struct ServerListFiles {
    std::string_view dirServer;      // RUDE\config\dirserver.xml
    std::string_view versionServer;  // RUDE\config\VersionServerConfig.xml
};
const ServerListFiles& FilesOf(ZoneProfile zone);

// RUDE\mmog_data.xml as written before the version is stamped into it; shared by all four.
extern const std::string_view kVersionDataTemplate;

// Where the version is stamped: Version inside VersionData inside ClientConf, and resv1.
inline constexpr std::string_view kVersionElementPath = "@1/@2/@1/@1";
inline constexpr std::string_view kResv1ElementPath = "@1/@2/@3";

// The first directory server of each zone. The test zones lie in a range reserved for
// testing and share their first two octets; the live directory host is under a reserved
// name. Detection recognises a zone by these values.
inline constexpr std::string_view kTestZone1Host = "198.18.1.21";
inline constexpr std::string_view kTestZone2Host1 = "198.18.2.22";
inline constexpr std::string_view kTestZone3Host = "198.18.3.24";
inline constexpr std::string_view kLiveHost1 = "login.cf-live.example";

}  // namespace zonvex
