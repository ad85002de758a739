// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/client_status.h"

#include "installation/installation.h"
#include "client_config/version_data_document.h"
#include "text/extract.h"

namespace zonvex {

namespace {

// A zone is recognised by the first directory server: the text between two markers of
// the raw file must equal the expected part of the host. Markers are pattern text: a dot
// matches any byte. The test-zone prefix is the two octets the test zones share.
struct Signature {
    std::string_view start, end, expected;
};
// In zone order.
constexpr Signature kSignatures[] = {
    {"198.18.", ".21", "1"},
    {"198.18.", ".22", "2"},
    {"198.18.", ".24", "3"},
    {"login.", ".example", "cf-live"},
};

constexpr std::string_view kZoneLines[] = {
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服一区",
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服二区",
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服三区",
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为正服",
};
constexpr std::string_view kVersionLine = "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：";
constexpr std::string_view kDetectionFailed = "你好，非常抱歉，我们判断您的客户端失败了";
constexpr std::string_view kInconsistent =
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端配置不一致（目录服务器和版本服务器不是同一个区的），"
    "请重新转换一次即可修复";

// The first host="…" of a server list.
std::string_view FirstHost(std::string_view serverList) {
    constexpr std::string_view kHost = "host=\"";
    const size_t start = serverList.find(kHost);
    if (start == std::string_view::npos) return {};
    const size_t from = start + kHost.size(), end = serverList.find('"', from);
    return end == std::string_view::npos ? std::string_view() : serverList.substr(from, end - from);
}

// The zone whose first server is that host.
std::optional<ZoneProfile> ZoneOfFirstHost(std::string_view host) {
    constexpr std::string_view kFirstHosts[] = {kTestZone1Host, kTestZone2Host1, kTestZone3Host, kLiveHost1};
    for (size_t i = 0; i < std::size(kFirstHosts); ++i)
        if (host == kFirstHosts[i]) return kZoneProfiles[i];
    return std::nullopt;
}

}  // namespace

std::array<Text, 4> SignatureCaptures(std::string_view dirServer) {
    std::array<Text, 4> captures;
    for (size_t i = 0; i < captures.size(); ++i)
        captures[i] = ExtractByPattern(kSignatures[i].start, kSignatures[i].end, dirServer);
    return captures;
}

std::optional<ZoneProfile> ClassifyDirServer(std::string_view dirServer) {
    // All four captures are always taken, then compared in zone order.
    const std::array<Text, 4> captures = SignatureCaptures(dirServer);
    for (size_t i = 0; i < captures.size(); ++i)
        if (!captures[i].empty() && captures[i] == kSignatures[i].expected) return kZoneProfiles[i];
    return std::nullopt;
}

ClientStatus ReadClientStatus(const FileSystem& files, const Text& clientDir) {
    VersionDataDocument doc;
    doc.load(files.read(clientDir + Text(kVersionDataSuffix)).value_or(std::string()));
    // The directory servers as raw text, comments included, never parsed as XML.
    const Text dirServer = UpToFirstZero(files.read(clientDir + Text(kDirServerSuffix)).value_or(""));
    const std::optional<ZoneProfile> zone = ClassifyDirServer(dirServer);
    const std::string versionServer = files.read(clientDir + Text(kVersionServerSuffix)).value_or("");
    return {zone, doc.getText(kVersionElementPath), ServerListsDisagree(zone, versionServer)};
}

bool ServerListsDisagree(std::optional<ZoneProfile> dirServerZone, std::string_view versionServer) {
    const std::string_view host = FirstHost(versionServer);
    if (host.empty()) return false;  // no version servers to compare with
    if (const std::optional<ZoneProfile> versionZone = ZoneOfFirstHost(host)) return versionZone != dirServerZone;
    return dirServerZone && *dirServerZone != ZoneProfile::LiveServers;
}

std::string_view ZoneKeyOf(const ClientStatus& status) {
    if (status.inconsistent) return kInconsistentZone;
    return status.zone ? NameOf(*status.zone).key : kUnknownZone;
}

Text ZoneLine(const ClientStatus& status) {
    if (status.inconsistent) return Text(kInconsistent);
    return Text(status.zone ? kZoneLines[static_cast<int>(*status.zone)] : kDetectionFailed);
}

Text VersionLine(const Text& version) { return Text(kVersionLine) + version; }

}  // namespace zonvex
