// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/group_link.h"
#include "client_config/zone_profiles.h"
#include "program/controls.h"
#include "support/fake_platform.h"

namespace zonvex {
namespace {

using testing::TestProgram;

// Each test gets a fresh TestProgram in which two folders hold crossfire.exe and StartWindow is
// open. Either folder can therefore be accepted, and the tests can move between them.
class WindowFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.files.addFile("C:\\cf\\crossfire.exe");
        t.files.addFile("C:\\other\\crossfire.exe");
        t.ui.open(Window::Start);
    }
    // Typing a folder into StartWindow's field is all it takes to accept it. The tests that follow
    // go on at once with MainWindow open and StartWindow closed.
    void Accept(const Text& folder) { t.ui.type(Window::Start, start_window::kClientDirField, folder); }
    TestProgram t;
};

// Asking for a control the window's layout does not have is a mistake that stops the test,
// whether the window is open or not: a misspelt name, or another window's control. A control
// the layout has answers nothing while its window is closed, as before.
TEST_F(WindowFlowTest, AControlTheLayoutDoesNotHaveIsAMistake) {
    // Each entry reaches a control by a different path of the fake UI. The loop holds all five to
    // the same rule, so a new way of asking needs only one more line here.
    const std::function<void(Window, std::string_view)> asks[] = {
        [&](Window w, std::string_view c) { t.ui.text(w, c); },
        [&](Window w, std::string_view c) { t.ui.setText(w, c, "x"); },
        [&](Window w, std::string_view c) { t.ui.setTimerPeriod(w, c, 100); },
        [&](Window w, std::string_view c) { t.ui.runInBackground(w, c, [] {}, [] {}); },
        [&](Window w, std::string_view c) { t.ui.click(w, c); },
    };
    for (size_t i = 0; i < std::size(asks); ++i) {
        // A name that no layout has must throw.
        EXPECT_THROW(asks[i](Window::Start, "编辑框"), std::logic_error) << i;
        // A control of another window must throw, even though the name exists in MainWindow's
        // layout.
        EXPECT_THROW(asks[i](Window::Start, main_window::kZone1Button), std::logic_error) << i;
        // Names must match exactly: a trailing space makes the name a mistake.
        EXPECT_THROW(asks[i](Window::Main, std::string(main_window::kZone1Button) + " "), std::logic_error) << i;
        // A real control of a closed window answers nothing, with no exception.
        EXPECT_NO_THROW(asks[i](Window::Main, main_window::kZone1Button)) << i;  // MainWindow is not open
    }
    // The whole message is checked: the window's name, then the control's name in quotes.
    try {
        t.ui.text(Window::Download, main_window::kVersionField);
        ADD_FAILURE() << "no mistake reported";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(e.what(), "DownloadWindow has no control \"" + std::string(main_window::kVersionField) + "\"");
    }
    // Reading a closed window's control gives the empty text.
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kVersionField), "");
    EXPECT_TRUE(t.ui.runInBackground(Window::Start, {}, [] {}, [] {})) << "the empty name is the window itself";
}

TEST_F(WindowFlowTest, StartToMainOpensTheNewWindowBeforeClosingTheOld) {
    bool startOpenWhenMainOpened = false;
    t.ui.log = [&](const std::string& what) {
        // The log hook sees each window event as text, and an opening reads "open" and the
        // window's enum value. At the moment MainWindow opens, the hook notes whether StartWindow
        // is still open.
        if (what == "open " + std::to_string(static_cast<int>(Window::Main))) startOpenWhenMainOpened = t.ui.isOpen(Window::Start);
    };
    Accept("C:\\cf");
    EXPECT_TRUE(startOpenWhenMainOpened);
    EXPECT_TRUE(t.ui.isOpen(Window::Main));
    EXPECT_FALSE(t.ui.isOpen(Window::Start));
    EXPECT_FALSE(t.ui.ended());
}

TEST_F(WindowFlowTest, BackToStartKeepsClientDirUntilAnotherIsAccepted) {
    Accept("C:\\cf");
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 3000);
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    EXPECT_TRUE(t.ui.isOpen(Window::Start));
    EXPECT_FALSE(t.ui.isOpen(Window::Main));
    // The new StartWindow's field starts empty, yet the state keeps the folder accepted last until
    // another one replaces it.
    EXPECT_EQ(t.ui.text(Window::Start, start_window::kClientDirField), "");
    EXPECT_EQ(t.state().ClientDir, "C:\\cf");
    Accept("C:\\other");
    EXPECT_EQ(t.state().ClientDir, "C:\\other");
    // The created list holds every window made, in order. Going back builds a new StartWindow, and
    // accepting again builds a new MainWindow; no window is shown again.
    EXPECT_EQ(t.ui.created, (std::vector<Window>{Window::Start, Window::Main, Window::Start, Window::Main}));
}

TEST_F(WindowFlowTest, AcceptingTheSameFolderAgainDetectsAgain) {
    Accept("C:\\cf");
    // With no dirserver.xml in the folder, detection fails.
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kZoneLine), "你好，非常抱歉，我们判断您的客户端失败了");
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    t.files.addFile("C:\\cf\\RUDE\\config\\dirserver.xml", std::string(FilesOf(ZoneProfile::TestZone2).dirServer));
    // The same folder is accepted again after its file has changed, and the detection line shows
    // it was read afresh.
    Accept("C:\\cf");
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kZoneLine), "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服二区");
}

TEST_F(WindowFlowTest, DownloadWindowFromMainOpensBesideItsRefreshingRecommendations) {
    Accept("C:\\cf");
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 3000);
    t.ui.press(Window::Main, main_window::kDownloadLink);
    EXPECT_TRUE(t.ui.isOpen(Window::Download));
    EXPECT_TRUE(t.ui.isOpen(Window::Main));
    // Opening the download window leaves the refresh timer's period unchanged.
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
    t.ui.closeBox(Window::Download);
    // Closing the download window leaves the period unchanged as well.
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
}

TEST_F(WindowFlowTest, OpeningAnOpenWindowActivatesIt) {
    t.ui.press(Window::Start, start_window::kDownloadLink);
    t.ui.press(Window::Start, start_window::kDownloadLink);
    // The second press brings the open DownloadWindow forward and builds no second one.
    EXPECT_EQ(t.ui.activations, 1);
    EXPECT_EQ(std::count(t.ui.created.begin(), t.ui.created.end(), Window::Download), 1);
}

TEST_F(WindowFlowTest, TheProgramEndsWithItsLastWindow) {
    t.ui.press(Window::Start, start_window::kDownloadLink);
    t.ui.closeBox(Window::Start);
    // Closing StartWindow does not end the program while another window is still open.
    EXPECT_FALSE(t.ui.ended()) << "DownloadWindow is still open";
    t.ui.closeBox(Window::Download);
    EXPECT_TRUE(t.ui.ended());
}

TEST_F(WindowFlowTest, HelpLinksOpenTheirOwnAddresses) {
    Accept("C:\\cf");
    t.ui.press(Window::Main, main_window::kVersionsPageLink);
    t.ui.press(Window::Main, main_window::kReleaseDatesLink);
    t.ui.press(Window::Main, main_window::kConversionPatchLink);
    ASSERT_EQ(t.shell.opened.size(), 3u);
    EXPECT_EQ(t.shell.opened[0], LayoutOf(Window::Main).control(main_window::kVersionsPageLink)->address);
    for (const Text& opened : t.shell.opened) EXPECT_EQ(opened.rfind("https://", 0), 0u) << opened;
}

TEST_F(WindowFlowTest, GroupJoinButtonOpensTheGroupPage) {
    Accept("C:\\cf");
    t.ui.click(Window::Main, main_window::kGroupJoinButton);
    // The button hands exactly one address to the shell: the group page.
    EXPECT_EQ(t.shell.opened, std::vector<Text>{Text(kGroupJoinPage)});
}

}  // namespace
}  // namespace zonvex
