// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/client_status.h"
#include "client_config/detection.h"

#include <gtest/gtest.h>

#include "installation/installation.h"
#include "program/controls.h"
#include "support/fake_platform.h"

namespace zonvex {
namespace {

using testing::TestProgram;

// The zone line shows one of kZoneLines when the server list names a zone and kFailed when it
// names none; the version line shows kWaiting at first, and later kVersionLine followed by the
// last version read, if any.
const Text kDir = "C:\\cf";
const Text kVersionLine = "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：";
const Text kFailed = "你好，非常抱歉，我们判断您的客户端失败了";
const Text kWaiting = "请稍等，正在判断...";
// Indexed by the integer value of a ZoneProfile, in the order test zone 1, 2, 3, then the live
// servers.
const Text kZoneLines[] = {
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服一区",
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服二区",
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服三区",
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为正服",
};

// A minimal version data file that holds version in its ClientConf/VersionData/Version element; an
// empty version gives an empty element.
std::string VersionData(const std::string& version) {
    return "<?xml version=\"1.0\"?><VersionUpdateData><VersionConf/><ClientConf><VersionData><Version>" + version +
           "</Version></VersionData></ClientConf></VersionUpdateData>";
}

class DetectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.files.addFile(kDir + "\\crossfire.exe");
        t.files.addDirectory(kDir + "\\RUDE\\config");
        t.state().ClientDir = kDir;
        t.ui.open(Window::Main);  // detection runs as the last step of its creation
    }
    // Each call writes the file at the same path again; the cases depend on the new bytes
    // replacing the old.
    void SetDirServer(std::string_view bytes) { t.files.addFile(kDir + Text(kDirServerSuffix), std::string(bytes)); }
    void SetVersion(const std::string& version) { t.files.addFile(kDir + Text(kVersionDataSuffix), VersionData(version)); }
    Text ZoneLine() { return t.ui.text(Window::Main, main_window::kZoneLine); }
    Text VersionLine() { return t.ui.text(Window::Main, main_window::kVersionLine); }
    TestProgram t;
};

// Each zone's own server list must be recognised as that zone, with version 1.2.N, where N is the
// zone's integer value.
TEST_F(DetectionTest, RecognisesEveryZoneItWrites) {
    for (ZoneProfile zone : kZoneProfiles) {
        SetDirServer(FilesOf(zone).dirServer);
        SetVersion("1.2." + std::to_string(static_cast<int>(zone)));
        DetectLocalClient(t.program);
        EXPECT_EQ(ZoneLine(), kZoneLines[static_cast<int>(zone)]);
        EXPECT_EQ(VersionLine(), kVersionLine + "1.2." + std::to_string(static_cast<int>(zone)));
    }
}

// Any test zone's signature outranks the live one wherever it stands, and among test zones the
// leftmost match wins. The live host is matched case-sensitively, and the dots in a signature
// match any byte. The text is read only up to the first zero byte, so the zone 1 address after it
// in the last case goes unseen.
TEST_F(DetectionTest, Classification) {
    const std::string live = std::string(FilesOf(ZoneProfile::LiveServers).dirServer);
    const std::string zone3 = std::string(FilesOf(ZoneProfile::TestZone3).dirServer);
    const struct {
        const char* name;
        std::string dirServer;
        const Text* zoneLine;
    } cases[] = {
        {"test zone before live", live + zone3, &kZoneLines[2]},
        {"captures start at the leftmost prefix", "198.18.2.22 198.18.1.21", &kZoneLines[1]},
        {"leftmost match decides", "198.18.1.21 198.18.2.22", &kZoneLines[0]},
        {"live host in other case", "host=\"LOGIN.CF-LIVE.EXAMPLE\"", &kFailed},
        {"no signature", "<Server/>", &kFailed},
        {"empty file", "", &kFailed},
        {"dots match any byte", "198x18x2x22", &kZoneLines[1]},
        {"bytes after a zero byte are not read", std::string("x\0 198.18.1.21", 14), &kFailed},
    };
    for (const auto& c : cases) {
        SetDirServer(c.dirServer);
        DetectLocalClient(t.program);
        EXPECT_EQ(ZoneLine(), *c.zoneLine) << c.name;
    }
}

// With a server list present but still no version file, the version line turns from the waiting
// text to the bare prefix.
TEST_F(DetectionTest, FirstRunWithoutFiles) {
    // MainWindow's creation already ran detection with neither file there.
    EXPECT_EQ(ZoneLine(), kFailed);
    EXPECT_EQ(VersionLine(), kWaiting);
    SetDirServer(FilesOf(ZoneProfile::TestZone1).dirServer);
    DetectLocalClient(t.program);
    EXPECT_EQ(VersionLine(), kVersionLine) << "no version read yet: nothing after the colon";
}

// The last version read stays shown when the file is gone or is not readable XML; an empty Version
// element counts as a version and replaces it, leaving only the prefix.
TEST_F(DetectionTest, VersionSurvivesAFailedRead) {
    SetDirServer(FilesOf(ZoneProfile::TestZone2).dirServer);
    SetVersion("3.1");
    DetectLocalClient(t.program);
    t.files.remove(kDir + Text(kVersionDataSuffix));
    DetectLocalClient(t.program);
    EXPECT_EQ(VersionLine(), kVersionLine + "3.1");
    t.files.addFile(kDir + Text(kVersionDataSuffix), "<broken");
    DetectLocalClient(t.program);
    EXPECT_EQ(VersionLine(), kVersionLine + "3.1");
    SetVersion("");
    DetectLocalClient(t.program);
    EXPECT_EQ(VersionLine(), kVersionLine) << "an empty element is a version";
}

// Losing the server list fails only the zone line; the version line keeps the last version.
TEST_F(DetectionTest, DirServerGoneLeavesTheVersionLine) {
    SetDirServer(FilesOf(ZoneProfile::TestZone2).dirServer);
    SetVersion("3.1");
    DetectLocalClient(t.program);
    t.files.remove(kDir + Text(kDirServerSuffix));
    DetectLocalClient(t.program);
    EXPECT_EQ(ZoneLine(), kFailed);
    EXPECT_EQ(VersionLine(), kVersionLine + "3.1");
}

// A client directory ending in a backslash must reach the same two files.
TEST_F(DetectionTest, TrailingBackslashReadsTheSameFiles) {
    SetDirServer(FilesOf(ZoneProfile::LiveServers).dirServer);
    SetVersion("7");
    t.state().ClientDir = kDir + "\\";
    DetectLocalClient(t.program);
    EXPECT_EQ(ZoneLine(), kZoneLines[3]);
    EXPECT_EQ(VersionLine(), kVersionLine + "7");
}

// ClassifyDirServer maps each host to the zone at the same index of kZoneProfiles, and
// SignatureCaptures returns one capture per zone in that order; capture i for host i is the part
// listed in expected.
TEST(SignatureTest, CapturesAreTheExpectedPartsOfTheHosts) {
    const std::string_view hosts[] = {kTestZone1Host, kTestZone2Host1, kTestZone3Host, kLiveHost1};
    const Text expected[] = {"1", "2", "3", "cf-live"};
    for (int i = 0; i < 4; ++i) {
        const Text dirServer = "host=\"" + std::string(hosts[i]) + "\"";
        EXPECT_EQ(ClassifyDirServer(dirServer), kZoneProfiles[i]);
        EXPECT_EQ(SignatureCaptures(dirServer)[i], expected[i]);
    }
}

// The zones of the directory servers and of the version servers are compared. A mismatch sets
// inconsistent and the key inconsistent; the zone line then shows the disagreement, while the
// version line still shows the version. The player's own live files count as the live servers. An
// empty version server file is not compared, so the key comes from the directory servers alone.
TEST_F(DetectionTest, ServerListsOfTwoZonesAreSaidToDisagreeInsteadOfNamingAZone) {
    const Text kInconsistent =
        "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端配置不一致（目录服务器和版本服务器不是同一个区的），"
        "请重新转换一次即可修复";
    const std::string ownDirServers = R"(<Server><DirServer count="7"><Server1 Catalog="电信" host="login.cf-live.example" />)";
    const std::string ownVersionServers = R"(<Server><versionserver count="3"><server1 host="10.1.2.3" />)";
    auto versionServers = [](ZoneProfile zone) { return std::string(FilesOf(zone).versionServer); };
    auto dirServers = [](ZoneProfile zone) { return std::string(FilesOf(zone).dirServer); };
    const struct {
        const char* name;
        std::string dirServer, versionServer;
        bool inconsistent;
        std::string_view key;
    } cases[] = {
        {"one zone's pair", dirServers(ZoneProfile::TestZone2), versionServers(ZoneProfile::TestZone2), false, "test2"},
        {"zone 1 and the live servers", dirServers(ZoneProfile::TestZone1), versionServers(ZoneProfile::LiveServers),
         true, "inconsistent"},
        {"the live servers and zone 3", dirServers(ZoneProfile::LiveServers), versionServers(ZoneProfile::TestZone3),
         true, "inconsistent"},
        {"the player's own live files", ownDirServers, ownVersionServers, false, "live"},
        {"own directory servers, zone 1's version servers", ownDirServers, versionServers(ZoneProfile::TestZone1), true,
         "inconsistent"},
        {"zone 2's directory servers, own version servers", dirServers(ZoneProfile::TestZone2), ownVersionServers, true,
         "inconsistent"},
        {"no version servers to compare with", dirServers(ZoneProfile::TestZone1), "", false, "test1"},
        {"neither", "", "", false, "unknown"},
    };
    for (const auto& c : cases) {
        SetDirServer(c.dirServer);
        // Written in every case and empty in the last two, so the file exists but names no
        // servers.
        t.files.addFile(kDir + Text(kVersionServerSuffix), c.versionServer);
        SetVersion("9.9");
        // ReadClientStatus is checked on its own before DetectLocalClient updates the window.
        const ClientStatus status = ReadClientStatus(t.files, kDir);
        EXPECT_EQ(status.inconsistent, c.inconsistent) << c.name;
        EXPECT_EQ(ZoneKeyOf(status), c.key) << c.name;
        DetectLocalClient(t.program);
        if (c.inconsistent) {
            EXPECT_EQ(ZoneLine(), kInconsistent) << c.name;
            EXPECT_EQ(VersionLine(), kVersionLine + "9.9") << c.name;
        } else {
            EXPECT_NE(ZoneLine(), kInconsistent) << c.name;
        }
    }
}

}  // namespace
}  // namespace zonvex
