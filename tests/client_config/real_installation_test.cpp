// SPDX-License-Identifier: GPL-3.0-or-later
// Switching a real installation on the Linux platform: real files, the real program starter.
#include <gtest/gtest.h>

#include "client_config/stamp.h"
#include "client_config/switch_zone.h"
#include "client_config/zone_profiles.h"
#include "platform/linux/environment.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/shell_and_starter.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::U8;

// The launcher is started and not looked at: on a real installation without QQLogin.exe,
// started by the real program starter, the files are written and the success shown all the same.
TEST(SwitchZoneTest, AMissingLauncherStillSwitches) {
    struct RealInstallation : testing::FakeServices {
        testing::TempDir dir;
        linux_platform::Files realFiles{"/nonexistent"};
        linux_platform::DetachedStarter realStarter{linux_platform::Environment::ForHome("/nonexistent")};
        Platform real{realFiles, registry, processes, http, shell, realStarter, voice, skin,
                      linux_platform::PathText((dir.path() / "data").string())};
        testing::FakeWindowSystem ui{Layouts(), [this](Window w, std::string_view c, Event e) { Dispatch(program, w, c, e); }};
        Program program{ui, real, {testing::kVersionsPage, testing::kBulletinPage}, {}};
    } in;
    in.dir.write("cf/crossfire.exe", "");
    in.dir.mkdir("cf/RUDE/config");
    in.ui.open(Window::Start);
    in.ui.type(Window::Start, start_window::kClientDirField, linux_platform::PathText((in.dir.path() / "cf").string()));
    in.http.pages[testing::kVersionsPage] = U8(u8"体验服一：1.0.1版本体验服二：1.0.2版本体验服三：1.0.3版本正服：1.0.0版本");
    in.ui.tick(Window::Main, main_window::kRefreshTimer);
    in.ui.messages.clear();
    in.ui.type(Window::Main, main_window::kVersionField, "9.9.9");
    in.ui.click(Window::Main, main_window::kZone1Button);
    EXPECT_EQ(in.ui.messages, (std::vector<Text>{"已成功转换到体验服一区！\n客户端的版本号现在是：9.9.9",
                                                 "没有找到登录器 QQLogin.exe，请检查客户端是否完整，或手动启动游戏。"}));
    EXPECT_EQ(testing::ReadFile(in.dir.path() / "cf/RUDE/mmog_data.xml"), StampedVersionData("9.9.9"));
    EXPECT_EQ(testing::ReadFile(in.dir.path() / "cf/RUDE/config/dirserver.xml"), FilesOf(ZoneProfile::TestZone1).dirServer);
}

}  // namespace
}  // namespace zonvex
