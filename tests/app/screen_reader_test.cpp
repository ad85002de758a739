// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader's user hears of MainWindow beyond the controls' names: the status
// lines with the first focus, each zone's recommendation on its button, and a change of
// what the installation is set to, told as it happens.
#include <gtest/gtest.h>

#include "client_config/stamp.h"
#include "client_config/zone_profiles.h"
#include "installation/installation.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::TestProgram;
using testing::U8;

const Text kDir = "C:\\cf";
constexpr std::string_view kButtons[] = {main_window::kZone1Button, main_window::kZone2Button, main_window::kZone3Button,
                                        main_window::kLiveButton};
const Text kLiveLines =
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为正服\r\n"
    "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：1.0.0.1";
const Text kHint = "请填写要转换的版本号，不会填写请直接点转换，将自动填写";

// MainWindow open on an installation set to the live servers, its announcement read.
struct MainWindowOpen {
    MainWindowOpen() {
        t.files.addFile(kDir + "\\crossfire.exe");
        t.files.addFile(kDir + Text(kDirServerSuffix), std::string(FilesOf(ZoneProfile::LiveServers).dirServer));
        t.files.addFile(kDir + Text(kVersionDataSuffix), StampedVersionData("1.0.0.1"));
        t.files.addDirectory(kDir + "\\RUDE\\config");
        t.ui.open(Window::Start);
        t.ui.type(Window::Start, start_window::kClientDirField, kDir);
    }
    void Tick(const std::string& versionsPage) {
        t.http.pages[testing::kVersionsPage] = versionsPage;
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
    }
    Text Description(std::string_view control) { return t.ui.description(Window::Main, control); }
    TestProgram t;
};

// The window's focus starts in the version field, which is described by what the
// installation is set to before the hint: the first thing a screen reader reads holds it.
TEST(ScreenReaderTest, TheFirstFocusCarriesTheStatusLines) {
    MainWindowOpen m;
    EXPECT_EQ(m.Description(main_window::kVersionField), kLiveLines + "\r\n" + kHint);
    EXPECT_TRUE(m.t.ui.announcements.empty()) << "the first look is heard with the focus, not told again";
}

TEST(ScreenReaderTest, EachZoneButtonIsDescribedByItsRecommendation) {
    const struct {
        const char* read;
        std::function<void(MainWindowOpen&)> tick;
        std::array<Text, 4> descriptions;
    } cases[] = {
        {"a good read",
         [](MainWindowOpen& m) { m.Tick(U8(u8"体验服一：1.0.331.601版本体验服二：1.0.332.602版本体验服三：1.0.333.603版本正服：1.0.320.500版本")); },
         {"推荐：1.0.331.601", "推荐：1.0.332.602", "推荐：1.0.333.603", "推荐：1.0.320.500"}},
        {"a failed read",
         [](MainWindowOpen& m) {
             m.t.http.failures[testing::kVersionsPage] = ReadFailure::Refused;
             m.t.ui.tick(Window::Main, main_window::kRefreshTimer);
         },
         {"推荐：获取失败", "推荐：获取失败", "推荐：获取失败", "推荐：获取失败"}},
        {"stop words",
         [](MainWindowOpen& m) { m.Tick(U8(u8"体验服一：1.0.1版本体验服三：已经停服版本正服：不可还原版本")); },
         {"推荐：1.0.1", "推荐：获取失败", "推荐：已经停服", "推荐：不可还原"}},
    };
    for (const auto& c : cases) {
        MainWindowOpen m;
        c.tick(m);
        for (size_t zone = 0; zone < 4; ++zone) EXPECT_EQ(m.Description(kButtons[zone]), c.descriptions[zone]) << c.read << ", zone " << zone;
    }
    // Kept current by the refresh: the next read replaces what the last one gave.
    MainWindowOpen m;
    m.Tick(U8(u8"体验服一：1.0.1版本"));
    m.Tick(U8(u8"体验服一：1.0.2版本"));
    EXPECT_EQ(m.Description(main_window::kZone1Button), "推荐：1.0.2");
}

// After a switch, what the installation is now set to is told to screen readers (the field
// that held the typed version has been emptied) and the field's description says it too; a
// switch that changes nothing, or a failed one, tells nothing.
TEST(ScreenReaderTest, AChangeOfZoneOrVersionIsAnnounced) {
    MainWindowOpen m;
    m.Tick(U8(u8"体验服一：1.0.331.601版本"));
    m.t.ui.type(Window::Main, main_window::kVersionField, "1.0.331.602");
    m.t.ui.click(Window::Main, main_window::kZone1Button);
    const Text zone1Lines =
        "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服一区\r\n"
        "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：1.0.331.602";
    EXPECT_EQ(m.t.ui.announcements, std::vector<Text>{"MainWindow: " + zone1Lines});
    EXPECT_EQ(m.Description(main_window::kVersionField), zone1Lines + "\r\n" + kHint);

    m.t.ui.type(Window::Main, main_window::kVersionField, "1.0.331.602");
    m.t.ui.click(Window::Main, main_window::kZone1Button);
    EXPECT_EQ(m.t.ui.announcements.size(), 1u) << "the same zone and version again";

    m.t.files.readOnly.insert(PathKey(kDir + Text(kDirServerSuffix)));
    m.t.ui.type(Window::Main, main_window::kVersionField, "1.0.0.1");
    m.t.ui.click(Window::Main, main_window::kLiveButton);
    EXPECT_EQ(m.t.ui.announcements.size(), 1u) << "a switch that wrote nothing";
}

}  // namespace
}  // namespace zonvex
