// SPDX-License-Identifier: GPL-3.0-or-later
// The player's own client files are kept before a switch first replaces them, and put back
// exactly when 还原到正式服 is answered so.
#include "client_config/kept_files.h"

#include <gtest/gtest.h>

#include "client_config/stamp.h"
#include "client_config/switch_zone.h"
#include "installation/installation.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::U8;

// The Windows-style installation folder; every client path in these tests is built from it and a
// suffix.
const Text kDir = "C:\\cf";

// What a real client holds: servers, catalogs and a port of its own, the player's number.
const std::string kOwnDirServers =
    "<Server>\r\n<DirServer count=\"7\" SuccessfulServerID=\"3\" SuccessfulPort=\"443\">\r\n"
    "<Server1 Catalog=\"电信\" host=\"login.cf-live.example\" />\r\n<Server2 Catalog=\"网通\" host=\"10.1.1.2\" />\r\n"
    "<Server3 Catalog=\"教育网\" host=\"10.1.1.3\" />\r\n</DirServer>\r\n</Server>\r\n";
const std::string kOwnVersionServers = "<Server><versionserver count=\"3\"><server1 host=\"10.2.2.1\" /></versionserver></Server>";
const std::string kOwnVersionData =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<VersionUpdateData><VersionConf>16:16:16:16</VersionConf><ClientConf>"
    "<VersionData><Version>1.0.318.480</Version><Uin>123456789</Uin><WorldID>1.2.3.4</WorldID><LastPatch>7</LastPatch>"
    "</VersionData><Region>3</Region></ClientConf></VersionUpdateData>";
const std::vector<std::string> kOwn = {kOwnDirServers, kOwnVersionServers, kOwnVersionData};
// Each file gets its own unusual mode and time, so a put-back that lost or swapped any single
// stamp fails the Stamps() comparison.
const FileStamp kOwnStamps[] = {{0640, 1'600'000'000'000'000'001}, {0600, 1'600'000'000'000'000'002}, {0444, 7}};

// A program whose MainWindow is open on an installation with the player's own files.
struct Player {
    Player() {
        // The installation is the main executable plus the three client files. Each file holds the
        // player's own contents and carries its own stamp.
        t.files.addFile(kDir + Text(kMainExecutableSuffix));
        for (size_t i = 0; i < 3; ++i) {
            t.files.addFile(kDir + Text(kClientFileSuffixes[i]), kOwn[i]);
            t.files.stamps[testing::PathKey(kDir + Text(kClientFileSuffixes[i]))] = kOwnStamps[i];
        }
        t.ui.open(Window::Start);
        t.ui.type(Window::Start, start_window::kClientDirField, kDir);
        // Recommendations for every zone are served before the refresh tick, so the Main window
        // opens with them already recorded.
        t.http.pages[testing::kVersionsPage] = U8(u8"体验服一：1.0.1版本体验服二：1.0.2版本体验服三：1.0.3版本正服：1.0.0版本");
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
        // Messages from opening and refreshing are dropped, so the tests count only what a switch
        // says.
        t.ui.messages.clear();
    }
    // A typed version of 9.9 is the default, so zone switches never depend on the recommendations.
    // Passing "" leaves the field empty for 还原到正式服.
    void Switch(std::string_view button, const Text& version = "9.9") {
        t.ui.type(Window::Main, main_window::kVersionField, version);
        t.ui.click(Window::Main, button);
    }
    // A file that cannot be read shows as "(missing)". This lets a removed file be compared like
    // any other.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (std::string_view suffix : kClientFileSuffixes) files.push_back(t.files.read(kDir + Text(suffix)).value_or("(missing)"));
        return files;
    }
    std::vector<FileStamp> Stamps() const {
        std::vector<FileStamp> stamps;
        for (std::string_view suffix : kClientFileSuffixes) stamps.push_back(*t.files.stampOf(kDir + Text(suffix)));
        return stamps;
    }
    // This builds a fresh KeptFiles over the same data folder on each call, so it reports what is
    // stored now, not a cached view.
    std::vector<KeptSet> Kept() { return KeptFiles(t.files, testing::kDataFolder, kDir).sets(); }
    // Gives what a switch to zone with version writes, in kClientFileSuffixes order.
    static std::vector<std::string> Zone(ZoneProfile zone, const Text& version) {
        return {std::string(FilesOf(zone).dirServer), std::string(FilesOf(zone).versionServer), StampedVersionData(version)};
    }
    testing::TestProgram t;
};

// The first switch finds files the program did not write, keeps them as set 1 and still switches.
// The set records the zone as "live" and takes the version from the player's own mmog_data.xml.
TEST(KeptFilesTest, TheOwnFilesAreKeptAtTheFirstSwitchAndPutBackExactlyWhenAnsweredYes) {
    Player p;
    p.Switch(main_window::kZone1Button);
    EXPECT_EQ(p.Files(), Player::Zone(ZoneProfile::TestZone1, "9.9"));
    ASSERT_EQ(p.t.ui.messages.size(), 1u);
    EXPECT_NE(p.t.ui.messages[0].find("您原来的客户端文件已经先保存好了"), std::string::npos) << "the player is told";
    std::vector<KeptSet> kept = p.Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].number, 1);
    EXPECT_EQ(kept[0].zone, "live");
    EXPECT_EQ(kept[0].version, "1.0.318.480");

    // 还原到正式服 asks first, in the system's words; 是 puts the player's own files back.
    p.t.ui.messages.clear();
    // This queues a yes for the question that 还原到正式服 asks before offering the kept set.
    p.t.ui.answers = {true};
    p.Switch(main_window::kLiveButton, "");
    EXPECT_EQ(p.Files(), kOwn);
    EXPECT_EQ(p.Stamps(), std::vector<FileStamp>(std::begin(kOwnStamps), std::end(kOwnStamps))) << "permissions and times too";
    ASSERT_EQ(p.t.ui.messages.size(), 2u);
    // The first message is the question itself, worded by OfferText for that set. The second
    // message reports the put-back.
    EXPECT_EQ(p.t.ui.messages[0], OfferText(kept[0]));
    EXPECT_EQ(p.t.ui.messages[1], "已经放回您自己原来的客户端文件！\n客户端的版本号现在是：1.0.318.480");
    // Two launches in total: one from the zone 1 switch and one after the put-back.
    EXPECT_EQ(p.t.starter.started.size(), 2u) << "the launcher starts after the files are back, as after a switch";
    EXPECT_EQ(p.Kept().size(), 1u) << "the first set stays, and nothing new is kept";

    // Holding them again, 还原到正式服 has nothing to offer.
    p.t.ui.messages.clear();
    // The installation now holds kept set 1 exactly, so there is nothing to offer. The click
    // writes the live files, and the single message is the success.
    p.Switch(main_window::kLiveButton, "1.0.0");
    EXPECT_EQ(p.Files(), Player::Zone(ZoneProfile::LiveServers, "1.0.0"));
    EXPECT_EQ(p.t.ui.messages.size(), 1u) << "no question where the installation holds the kept set";
}

// Each case first switches to zone 2 and then answers the question differently. An answer of no
// writes the live files, starts the launcher and clears the field. A closed question changes
// nothing: zone 2's files stay, no launcher starts and the typed 1.0.0 stays in the field.
TEST(KeptFilesTest, TheQuestionsOtherAnswers) {
    const struct {
        const char* name;
        std::optional<bool> answer;
        bool liveWritten;
    } cases[] = {{"否: the program's live files", false, true}, {"closed: nothing", std::nullopt, false}};
    for (const auto& c : cases) {
        Player p;
        p.Switch(main_window::kZone2Button);
        p.t.ui.answers = {c.answer};
        p.t.ui.messages.clear();
        const size_t starts = p.t.starter.started.size();
        p.Switch(main_window::kLiveButton, "1.0.0");
        EXPECT_EQ(p.Files(), c.liveWritten ? Player::Zone(ZoneProfile::LiveServers, "1.0.0")
                                           : Player::Zone(ZoneProfile::TestZone2, "9.9"))
            << c.name;
        EXPECT_EQ(p.t.starter.started.size(), starts + (c.liveWritten ? 1 : 0)) << c.name;
        EXPECT_EQ(p.t.ui.text(Window::Main, main_window::kVersionField), c.liveWritten ? "" : "1.0.0") << c.name;
        // Neither answer keeps a new set, because zone 2's files were written by a switch.
        EXPECT_EQ(p.Kept().size(), 1u) << c.name;
    }
}

// Switching from zone to zone replaces only files the program wrote itself, so those switches keep
// nothing.
TEST(KeptFilesTest, OnlyFilesTheProgramDidNotWriteAreKeptAndTheFirstSetAlwaysStays) {
    Player p;
    p.Switch(main_window::kZone1Button);
    p.Switch(main_window::kZone2Button);
    p.Switch(main_window::kZone3Button);
    EXPECT_EQ(p.Kept().size(), 1u) << "switches between zones keep nothing new";

    // The client's updater rewrites the files between switches, again and again.
    for (int update = 1; update <= 7; ++update) {
        // Each update appends a comment, so the files match no switch's output. The next switch
        // therefore keeps them as a new set, making sets 2 to 8 over the seven rounds.
        for (size_t i = 0; i < 3; ++i)
            p.t.files.addFile(kDir + Text(kClientFileSuffixes[i]), kOwn[i] + "<!-- update " + std::to_string(update) + " -->");
        p.Switch(main_window::kZone1Button);
    }
    const std::vector<KeptSet> kept = p.Kept();
    // With eight sets made, the expectations mean set 1 plus the newest ones from 5 to 8 remain.
    // The sets in between are dropped oldest first.
    ASSERT_EQ(kept.size(), kKeptSetsAtMost);
    EXPECT_EQ(kept.front().number, 1);
    EXPECT_EQ(kept.front().files[0].bytes, kOwnDirServers) << "the first set is never replaced";
    EXPECT_EQ(kept.back().number, 8) << "the newest is kept";
    EXPECT_EQ(kept[1].number, 5) << "the oldest but the first made way";
}

TEST(KeptFilesTest, FilesThatCannotBeKeptRefuseTheSwitchWithNothingChanged) {
    Player p;
    const auto before = p.t.files.files;
    // The data folder cannot be made: no permission.
    p.t.files.problems[testing::PathKey(KeptFiles(p.t.files, testing::kDataFolder, kDir).folder())] = FileProblem::NoPermission;
    p.Switch(main_window::kZone1Button);
    EXPECT_EQ(p.t.files.files, before);
    ASSERT_EQ(p.t.ui.messages.size(), 1u);
    // rfind at position 0 checks that the message starts with the refusal text. The rest names the
    // cause.
    EXPECT_EQ(p.t.ui.messages[0].rfind("转换失败！替换之前要先保存您原来的客户端文件，但是保存不了：", 0), 0u) << p.t.ui.messages[0];
    EXPECT_NE(p.t.ui.messages[0].find("客户端的文件没有任何改动。"), std::string::npos);
    EXPECT_TRUE(p.t.starter.started.empty());
}

// The installation lacks VersionServerConfig.xml when the first switch keeps its files.
TEST(KeptFilesTest, AFileTheInstallationLackedIsRemovedWhenTheSetGoesBack) {
    Player p;
    p.t.files.remove(kDir + Text(kVersionServerSuffix));
    p.Switch(main_window::kZone1Button);
    ASSERT_EQ(p.Kept().size(), 1u);
    // The kept set records that file as absent with no bytes, rather than as an empty file.
    EXPECT_FALSE(p.Kept()[0].files[1].bytes);
    p.t.ui.answers = {true};
    p.Switch(main_window::kLiveButton, "");
    // Putting the set back removes the VersionServerConfig.xml the switch wrote, so the
    // installation lacks it again.
    EXPECT_EQ(p.Files(), (std::vector<std::string>{kOwnDirServers, "(missing)", kOwnVersionData}));
}

// WrittenBySwitch accepts three files only if they are one zone's two lists plus version data
// stamped by StampedVersionData. This holds for any version, including an empty one.
TEST(KeptFilesTest, WhatASwitchWritesIsKnownFromAnythingElse) {
    const auto zone = [](ZoneProfile z, const Text& v) {
        return std::array<std::optional<std::string>, 3>{std::string(FilesOf(z).dirServer), std::string(FilesOf(z).versionServer),
                                                         StampedVersionData(v)};
    };
    EXPECT_TRUE(WrittenBySwitch(zone(ZoneProfile::TestZone3, "1.0.333.603")));
    EXPECT_TRUE(WrittenBySwitch(zone(ZoneProfile::LiveServers, "")));
    // Zone 1's server list is paired with zone 2's version-server list.
    auto mixed = zone(ZoneProfile::TestZone1, "1.2");
    mixed[1] = std::string(FilesOf(ZoneProfile::TestZone2).versionServer);
    EXPECT_FALSE(WrittenBySwitch(mixed)) << "two zones' lists are no switch's";
    auto edited = zone(ZoneProfile::TestZone1, "1.2");
    *edited[2] += " ";
    EXPECT_FALSE(WrittenBySwitch(edited)) << "version data the updater touched";
    auto missing = zone(ZoneProfile::TestZone1, "1.2");
    missing[0].reset();
    EXPECT_FALSE(WrittenBySwitch(missing));
}

}  // namespace
}  // namespace zonvex
