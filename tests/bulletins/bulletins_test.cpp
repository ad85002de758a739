// SPDX-License-Identifier: GPL-3.0-or-later
#include "bulletins/bulletins.h"

#include <gtest/gtest.h>

#include "bulletins/sample_pages.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::TestProgram;
using testing::U8;
using testing::kBulletin;
using testing::kLabels;
using testing::kVersions;

// Each zone's label shows this when the page names no version for it. All four labels show it
// while the versions page cannot be read.
const Text kNone = "获取失败";
// This is shown when a link is pressed before the bulletin page has given that link.
const Text kLinkNotGiven = "暂时没有获取到这个链接（公告页面还没有读取成功，或者页面上没有它），请稍后再试。";

// Every test gets crossfire.exe in C:\cf and a fake server that answers both pages with the sample
// pages. SetUp opens no window, so each test opens StartWindow itself; BackgroundReadsTest does it
// in its own SetUp.
class BulletinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.files.addFile("C:\\cf\\crossfire.exe");
        Serve(kVersions, kBulletin);
    }
    // Serve replaces both pages at once. Its effect shows only at the next read, which is a tick
    // or the opening of a window.
    void Serve(const std::string& versions, const std::string& bulletin) {
        t.http.pages[testing::kVersionsPage] = versions;
        t.http.pages[testing::kBulletinPage] = bulletin;
    }
    void OpenMain() { t.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf"); }
    // The four recommendation labels, read in kLabels order.
    std::vector<Text> Labels() {
        std::vector<Text> texts;
        for (std::string_view label : kLabels) texts.push_back(t.ui.text(Window::Main, label));
        return texts;
    }
    TestProgram t;
};

TEST_F(BulletinsTest, CreationAnnouncesThenStartsTheTimerThenDetects) {
    t.ui.open(Window::Start);
    bool checkedDuringBox = false;
    // The hook runs while the announcement box is up. At that point the timer has not started
    // (period 0) and the zone line still says to wait, so the order is box, timer, detection.
    t.ui.whileMessageShown = [&](const Text&) {
        checkedDuringBox = true;
        EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 0);
        EXPECT_EQ(t.ui.text(Window::Main, main_window::kZoneLine), "请稍等，正在判断...") << "detection comes last";
    };
    OpenMain();
    EXPECT_TRUE(checkedDuringBox);
    EXPECT_EQ(t.ui.messages, std::vector<Text>{"今晚八点维护"});
    EXPECT_EQ(t.state().AnnouncementText, "今晚八点维护");
    // Opening MainWindow reads only the bulletin page.
    EXPECT_EQ(t.http.requests, std::vector<std::string>{testing::kBulletinPage}) << "the versions page waits for the first tick";
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
    EXPECT_NE(t.ui.text(Window::Main, main_window::kZoneLine), "请稍等，正在判断...");
    // Until the first tick, the labels keep their waiting text.
    EXPECT_EQ(Labels(), std::vector<Text>(4, "获取中...."));
}

TEST_F(BulletinsTest, EachTickRereadsBothPagesAndRewritesTheLabels) {
    t.ui.open(Window::Start);
    OpenMain();
    t.http.requests.clear();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    // Each tick reads the versions page first and the bulletin page second.
    EXPECT_EQ(t.http.requests, (std::vector<std::string>{testing::kVersionsPage, testing::kBulletinPage}));
    EXPECT_EQ(Labels(), (std::vector<Text>{"1.0.301", "1.0.302", "1.0.303", "1.0.300"}));
    EXPECT_EQ(t.state().PatchLink, "http://dl.test/patch.exe");

    Serve(U8(u8"正服：2.0版本"), U8(u8"公告：（换了）手动补丁：（无）"));
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), (std::vector<Text>{kNone, kNone, kNone, "2.0"})) << "a zone the page does not name";
    // The patch link is whatever stands in the brackets after 手动补丁, here 无.
    EXPECT_EQ(t.state().PatchLink, "无");
    EXPECT_EQ(t.state().AnnouncementText, "今晚八点维护") << "announced once per window";
    EXPECT_EQ(t.ui.messages.size(), 1u);
    // The download links are filled only when a download window opens, so after ticks alone every
    // link is still empty.
    for (const auto& zone : t.state().DownloadLinks)
        for (const Text& link : zone) EXPECT_EQ(link, "") << "ticks leave the download links alone";
}

// The recommendations a switch takes are never older than the last tick: the download
// window, open or closed, stops nothing.
TEST_F(BulletinsTest, LabelsGoOnRefreshingBesideTheDownloadWindowAndAfterIt) {
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    t.ui.press(Window::Main, main_window::kDownloadLink);
    // Opening the download window leaves the timer running at 3 s.
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
    Serve(U8(u8"体验服一：9.9版本"), U8(u8"手动补丁：（http://new）"));
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), (std::vector<Text>{"9.9", kNone, kNone, kNone}));
    EXPECT_EQ(t.state().PatchLink, "http://new");
    // PatchLink followed the new page, but the open download window's link did not.
    EXPECT_EQ(t.state().DownloadLinks[0][0], "http://dl.test/1f") << "the open window keeps the links it was opened with";
    t.ui.closeBox(Window::Download);
    Serve(U8(u8"体验服一：9.10版本"), kBulletin);
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), (std::vector<Text>{"9.10", kNone, kNone, kNone}));
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
}

TEST_F(BulletinsTest, EveryNewMainWindowAnnouncesAgain) {
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    Serve("", "");
    OpenMain();
    // The second MainWindow shows its own box even though the page is empty, so the messages list
    // holds two entries.
    EXPECT_EQ(t.ui.messages, (std::vector<Text>{"今晚八点维护", ""})) << "an empty announcement is shown too";
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
}

TEST_F(BulletinsTest, AnAnnouncementThatCouldNotBeReadSaysWhy) {
    const struct {
        ReadFailure failure;
        Text message;
    } cases[] = {
        {ReadFailure::NoAnswer, "公告读取失败：找不到服务器，请检查网络连接。"},
        {ReadFailure::Refused, "公告读取失败：服务器拒绝了连接。"},
        {ReadFailure::TimedOut, "公告读取失败：服务器没有及时响应。"},
        {ReadFailure::TooLarge, "公告读取失败：页面太大。"},
        {ReadFailure::Other, "公告读取失败：网络读取出错。"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh program, because the announcement is shown only when a
        // MainWindow opens.
        TestProgram p;
        p.files.addFile("C:\\cf\\crossfire.exe");
        p.http.failures[testing::kBulletinPage] = c.failure;
        p.ui.open(Window::Start);
        p.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf");
        EXPECT_EQ(p.ui.messages, std::vector<Text>{c.message});
        // Even when the announcement fails, the timer starts at the normal 3 s.
        EXPECT_EQ(p.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000) << "the page is read again on each tick";
    }
    // An error status, with its number; and a page read that holds no announcement: the empty box.
    t.http.failures[testing::kBulletinPage] = ReadFailure::HttpError;
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    t.http.failures.clear();
    Serve(kVersions, U8(u8"手动补丁：（p）"));
    OpenMain();
    // The HTTP number in the message comes from the fake server's error answer. A page read that
    // holds no announcement gives an empty box, not an error.
    EXPECT_EQ(t.ui.messages, (std::vector<Text>{"公告读取失败：服务器返回了错误（HTTP 404）。", ""}));
}

TEST_F(BulletinsTest, LabelsSayWhenTheVersionsPageCouldNotBeReadUntilAReadSucceeds) {
    t.ui.open(Window::Start);
    OpenMain();
    t.http.failures[testing::kVersionsPage] = ReadFailure::TimedOut;
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), std::vector<Text>(4, kNone));
    // The failure of the last versions read is kept in Recommendations.failure, and the next good
    // read clears it.
    EXPECT_EQ(t.state().Recommendations.failure, ReadFailure::TimedOut);
    t.http.failures.clear();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), (std::vector<Text>{"1.0.301", "1.0.302", "1.0.303", "1.0.300"}));
    EXPECT_EQ(t.state().Recommendations.failure, std::nullopt);
}

// The wait is 3000 ms, doubled for each failure in a row and capped at 30000. The spread, clamped
// to ±1, then scales it by up to ±20 %. With no failures no spread is applied. For example, 1
// failure with spread 1.0 gives 6000 × 1.2 = 7200; 4 failures with spread 0.5 give the cap 30000 ×
// 1.1 = 33000; and spread 7.0 counts as 1.0, giving 36000.
TEST(RefreshScheduleTest, WaitsDoubleWhileReadsFailUpToThirtySecondsWithSpread) {
    const struct {
        int failures;
        double spread;
        int ms;
    } cases[] = {
        {0, 0.0, 3000},   {0, 1.0, 3000},   {0, -1.0, 3000},  // every 3 s while reads succeed
        {1, 0.0, 6000},   {2, 0.0, 12000},  {3, 0.0, 24000},  {4, 0.0, 30000},
        {5, 0.0, 30000},  {1000, 0.0, 30000},
        {1, 1.0, 7200},   {1, -1.0, 4800},  {4, 1.0, 36000},  {4, -1.0, 24000}, {4, 0.5, 33000},
        {4, 7.0, 36000},  {4, -7.0, 24000},  // the spread is at most ±20 %
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefreshPeriodMs(c.failures, c.spread), c.ms) << c.failures << " failures, spread " << c.spread;
}

// The program picks its own spread, so each period is checked only within ±20 % of its step. For
// example, the first failed tick must land between 4800 and 7200.
TEST_F(BulletinsTest, FailingReadsAreAskedLessOftenAndAGoodReadReturnsToThreeSeconds) {
    t.ui.open(Window::Start);
    OpenMain();
    auto period = [&] { return t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer); };
    t.http.failures[testing::kVersionsPage] = ReadFailure::NoAnswer;
    t.http.failures[testing::kBulletinPage] = ReadFailure::NoAnswer;
    const int expected[] = {6000, 12000, 24000, 30000, 30000};
    for (int ms : expected) {
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
        // ms × 8 / 10 and ms × 12 / 10 in integer arithmetic give the ±20 % bounds.
        EXPECT_GE(period(), ms * 8 / 10);
        EXPECT_LE(period(), ms * 12 / 10);
        EXPECT_EQ(Labels(), std::vector<Text>(4, kNone)) << "the labels keep saying so meanwhile";
    }
    t.http.failures.clear();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    // After a good read the period is exactly 3000 ms, with no spread, and the failure count is
    // back to 0.
    EXPECT_EQ(period(), 3000);
    EXPECT_EQ(t.state().Refresh.failuresInARow, 0);
}

// The reads wait on the maker's server away from the windows: what they find is applied
// when they end, only to the window (and running timer) that asked for it.
class BackgroundReadsTest : public BulletinsTest {
protected:
    void SetUp() override {
        BulletinsTest::SetUp();
        t.ui.open(Window::Start);
        // With workOnRequest set, background work is held until finishWork runs it. finishWork
        // returns false when nothing is waiting.
        t.ui.workOnRequest = true;
    }
    // MainWindow open, its announcement dismissed and its timer running.
    void OpenMainAndAnnounce() {
        OpenMain();
        // Finishing the one held piece of work, the announcement read, shows the box and starts
        // the timer.
        ASSERT_TRUE(t.ui.finishWork());
    }
};

TEST_F(BackgroundReadsTest, TheAnnouncementComesWhenItsReadEnds) {
    OpenMain();
    EXPECT_TRUE(t.ui.isOpen(Window::Main)) << "the window is there while the page is read";
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 0);
    // The window is built and shows its waiting text before the read has ended.
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kZoneLine), "请稍等，正在判断...");
    ASSERT_TRUE(t.ui.finishWork());
    EXPECT_EQ(t.ui.messages, std::vector<Text>{"今晚八点维护"});
    EXPECT_EQ(t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer), 3000);
    // Detection runs only after the announcement read has been applied.
    EXPECT_NE(t.ui.text(Window::Main, main_window::kZoneLine), "请稍等，正在判断...") << "detection follows the box";
}

TEST_F(BackgroundReadsTest, AMainWindowClosedDuringItsReadGetsNothing) {
    OpenMain();
    // Pressing back while the read is still held closes the window that asked for it.
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    ASSERT_TRUE(t.ui.finishWork());
    EXPECT_TRUE(t.ui.messages.empty());
    // Neither the page nor its announcement reaches the state once the window is gone.
    EXPECT_EQ(t.state().BulletinPageText, "");
    EXPECT_EQ(t.state().AnnouncementText, "");
    EXPECT_FALSE(t.ui.isOpen(Window::Main));
}

TEST_F(BackgroundReadsTest, ATickWhileTheLastTicksReadsRunDoesNothing) {
    OpenMainAndAnnounce();
    t.http.requests.clear();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    // These two ticks come while the first tick's reads are still held, so they start nothing.
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), std::vector<Text>(4, "获取中....")) << "nothing is applied before the reads end";
    ASSERT_TRUE(t.ui.finishWork());
    EXPECT_FALSE(t.ui.finishWork()) << "the ticks that came meanwhile read nothing";
    // Each page was read once, for the first tick only.
    EXPECT_EQ(t.http.requests, (std::vector<std::string>{testing::kVersionsPage, testing::kBulletinPage}));
    EXPECT_EQ(Labels(), (std::vector<Text>{"1.0.301", "1.0.302", "1.0.303", "1.0.300"}));
    EXPECT_EQ(t.state().PatchLink, "http://dl.test/patch.exe");
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    // After the results are applied, a tick starts a new read.
    EXPECT_TRUE(t.ui.finishWork()) << "once applied, the next tick reads again";
}

// A switch, the download window and the links see the values as last applied, never
// what a read still under way will bring.
TEST_F(BackgroundReadsTest, ReadsUnderWayWhenTheTimerStopsAreDropped) {
    OpenMainAndAnnounce();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    ASSERT_TRUE(t.ui.finishWork());
    Serve(U8(u8"体验服一：9.9版本"), U8(u8"手动补丁：（http://new）一区最新完整版客户端下载地址：（http://new/1f）"));
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    t.ui.press(Window::Main, main_window::kDownloadLink);
    // The download window takes its links from the bulletin applied last, not from the read still
    // held.
    EXPECT_EQ(t.state().DownloadLinks[0][0], "http://dl.test/1f");
    // Stopping the timer makes the held read's results be dropped when that read ends.
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 0);  // as going back to StartWindow stops it
    ASSERT_TRUE(t.ui.finishWork());
    EXPECT_EQ(Labels(), (std::vector<Text>{"1.0.301", "1.0.302", "1.0.303", "1.0.300"}));
    EXPECT_EQ(t.state().PatchLink, "http://dl.test/patch.exe");
    // The page text held by the state is still the first read's.
    EXPECT_EQ(t.state().BulletinPageText, Utf8ToText(kBulletin));
}

TEST_F(BackgroundReadsTest, ANewMainWindowIsNotHeldUpByTheOldOnesReads) {
    OpenMainAndAnnounce();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    t.ui.press(Window::Main, main_window::kBackToStartLink);
    OpenMain();
    // Held work runs in the order it was asked for. The old window's tick comes first, and nothing
    // of it reaches the new window.
    ASSERT_TRUE(t.ui.finishWork());  // the old window's tick: dropped
    ASSERT_TRUE(t.ui.finishWork());  // the new window's announcement
    EXPECT_EQ(t.ui.messages, (std::vector<Text>{"今晚八点维护", "今晚八点维护"}));
    // The new window shows its waiting text until its own first tick.
    EXPECT_EQ(Labels(), std::vector<Text>(4, "获取中...."));
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    ASSERT_TRUE(t.ui.finishWork());
    EXPECT_EQ(Labels(), (std::vector<Text>{"1.0.301", "1.0.302", "1.0.303", "1.0.300"}));
}

TEST_F(BulletinsTest, DownloadLinksFollowTheLinkRule) {
    struct Case {
        std::string_view control;
        // An empty message means the press opens this text; otherwise the press opens nothing.
        Text opened;         // what the press hands to the system, if anything
        Text message;        // what it shows instead
    } cases[] = {
        {download_window::kZone1FullClientLink, "http://dl.test/1f", ""},
        {download_window::kZone1QqMemberLink, "http://dl.test/1q", ""},
        {download_window::kZone1BlueDiamondLink, "http://dl.test/1b", ""},
        {download_window::kZone2FullClientLink, "http://dl.test/2f", ""},
        {download_window::kZone2QqMemberLink, "http://dl.test/2q", ""},
        {download_window::kZone2BlueDiamondLink, "", "目前暂时无该区的蓝钻下载器。"},
        {download_window::kZone3FullClientLink, "", "目前暂时无该区的完整版客户端下载。"},
        {download_window::kZone3QqMemberLink, " 无", ""},     // only the exact text counts as none
        {download_window::kZone3BlueDiamondLink, "", kLinkNotGiven},  // the page gave none
    };
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.press(Window::Main, main_window::kDownloadLink);
    // This drops the announcement box, so each case sees only its own message.
    t.ui.messages.clear();
    for (const Case& c : cases) {
        t.shell.opened.clear();
        t.ui.messages.clear();
        t.ui.press(Window::Download, c.control);
        if (c.message.empty()) {
            EXPECT_EQ(t.shell.opened, std::vector<Text>{c.opened}) << c.control;
            EXPECT_TRUE(t.ui.messages.empty()) << c.control;
        } else {
            // A link that is 无, or that the page did not give, reaches the shell as nothing.
            EXPECT_TRUE(t.shell.opened.empty()) << c.control;
            EXPECT_EQ(t.ui.messages, std::vector<Text>{c.message}) << c.control;
        }
    }
}

// An open download window keeps the links it was opened with; opened again after a newer
// bulletin has been read, it shows the newer ones.
TEST_F(BulletinsTest, DownloadWindowShowsTheLinksOfTheBulletinLastReadWhenItOpened) {
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.press(Window::Main, main_window::kDownloadLink);
    Serve(kVersions, U8(u8"一区最新完整版客户端下载地址：（http://dl.test/newer）"));
    t.ui.press(Window::Main, main_window::kBackToStartLink);  // back, and a new main window reads the newer page
    OpenMain();
    // The new MainWindow's tick has read the newer page, but the download window opened earlier is
    // still open.
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    ASSERT_TRUE(t.ui.isOpen(Window::Download));
    t.ui.press(Window::Download, download_window::kZone1FullClientLink);
    t.ui.closeBox(Window::Download);
    t.ui.press(Window::Main, main_window::kDownloadLink);
    t.ui.press(Window::Download, download_window::kZone1FullClientLink);
    // The first press uses the links the window opened with, and the window opened again uses the
    // newer ones.
    EXPECT_EQ(t.shell.opened, (std::vector<Text>{"http://dl.test/1f", "http://dl.test/newer"}));
}

// Opened from the first window, before any main window has read the bulletin page, the
// download window reads it itself; a link pressed before that read ends says to wait.
TEST_F(BackgroundReadsTest, DownloadWindowWithoutABulletinReadsItItself) {
    t.ui.press(Window::Start, start_window::kDownloadLink);
    EXPECT_TRUE(t.ui.isOpen(Window::Download)) << "the window is there while the page is read";
    t.ui.press(Window::Download, download_window::kZone1FullClientLink);
    // The download window's own read is still held, so the link is not known yet.
    EXPECT_EQ(t.ui.messages, std::vector<Text>{kLinkNotGiven});
    ASSERT_TRUE(t.ui.finishWork());
    // The download window read only the bulletin page.
    EXPECT_EQ(t.http.requests, std::vector<std::string>{testing::kBulletinPage});
    t.ui.press(Window::Download, download_window::kZone1FullClientLink);
    t.ui.press(Window::Download, download_window::kZone2BlueDiamondLink);
    EXPECT_EQ(t.shell.opened, std::vector<Text>{"http://dl.test/1f"});
    EXPECT_EQ(t.ui.messages, (std::vector<Text>{kLinkNotGiven, "目前暂时无该区的蓝钻下载器。"}));
    EXPECT_EQ(t.state().BulletinPageText, Utf8ToText(kBulletin)) << "the page as last read, for the windows after it";

    // Opened again, it cuts the links from the page read, reading nothing.
    t.ui.closeBox(Window::Download);
    t.http.requests.clear();
    t.ui.press(Window::Start, start_window::kDownloadLink);
    // The second opening starts no work and asks the server for nothing: the links come from the
    // page kept in the state.
    EXPECT_FALSE(t.ui.finishWork());
    EXPECT_TRUE(t.http.requests.empty());
    EXPECT_EQ(t.state().DownloadLinks[0][0], "http://dl.test/1f");
}

TEST_F(BackgroundReadsTest, ADownloadWindowsReadThatFailsSaysWhy) {
    t.http.failures[testing::kBulletinPage] = ReadFailure::TimedOut;
    t.ui.press(Window::Start, start_window::kDownloadLink);
    ASSERT_TRUE(t.ui.finishWork());
    // The reason for the failure goes into the message, in the same words the announcement uses
    // for TimedOut.
    EXPECT_EQ(t.ui.messages, std::vector<Text>{"公告页面读取失败，没有获取到下载地址：服务器没有及时响应。"});
    t.ui.press(Window::Download, download_window::kZone1FullClientLink);
    // After a failed read the link is unknown, and the shell opens nothing.
    EXPECT_TRUE(t.shell.opened.empty());
    // Closed and opened again, it tries again.
    t.http.failures.clear();
    t.ui.closeBox(Window::Download);
    t.ui.press(Window::Start, start_window::kDownloadLink);
    // Opening the window again after a failure reads the page again.
    ASSERT_TRUE(t.ui.finishWork());
    t.ui.press(Window::Download, download_window::kZone1FullClientLink);
    EXPECT_EQ(t.shell.opened, std::vector<Text>{"http://dl.test/1f"});
}

TEST_F(BackgroundReadsTest, ADownloadWindowClosedDuringItsReadGetsNothing) {
    t.http.failures[testing::kBulletinPage] = ReadFailure::TimedOut;
    t.ui.press(Window::Start, start_window::kDownloadLink);
    t.ui.closeBox(Window::Download);
    ASSERT_TRUE(t.ui.finishWork());
    // The window closed before its read ended, so the failure message is not shown.
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_FALSE(t.ui.isOpen(Window::Download));
}

TEST_F(BulletinsTest, PatchLink) {
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.messages.clear();
    t.ui.press(Window::Main, main_window::kUpgradePatchLink);
    // Before any tick the patch link is unknown, so the press only shows the message.
    EXPECT_TRUE(t.shell.opened.empty()) << "no tick yet: no link";
    EXPECT_EQ(t.ui.messages, std::vector<Text>{kLinkNotGiven});
    t.ui.messages.clear();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    t.ui.press(Window::Main, main_window::kUpgradePatchLink);
    EXPECT_EQ(t.shell.opened.back(), "http://dl.test/patch.exe");
    Serve(kVersions, U8(u8"手动补丁：（无）"));
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    t.ui.press(Window::Main, main_window::kUpgradePatchLink);
    EXPECT_EQ(t.ui.messages, std::vector<Text>{"目前暂时无手动补丁下载。"});
    // When the link is 无, a message is shown in place of opening anything, and the opened count
    // stays at one.
    EXPECT_EQ(t.shell.opened.size(), 1u);
}

// The versions page as it shows: a tagged or full-width version is that version, the stop
// word stays as it is, and a value that is no version says so in its label and is never
// taken for one by a switch.
TEST_F(BulletinsTest, LabelsShowThePagesValuesReadAsVersions) {
    // Tags, &nbsp; and full-width digits are removed or converted before a value is read as a
    // version, and 已经停服 is kept as it stands. The live zone's &lt;待定&gt; is no version, so its
    // label names the reason.
    Serve(U8(u8"体验服一：<b>1.0.331.601</b>&nbsp;版本体验服二：１．０．３３２版本体验服三：已经停服版本正服：&lt;待定&gt;版本"),
          kBulletin);
    t.ui.open(Window::Start);
    OpenMain();
    t.ui.tick(Window::Main, main_window::kRefreshTimer);
    EXPECT_EQ(Labels(), (std::vector<Text>{"1.0.331.601", "1.0.332", "已经停服", "获取失败：有数字和点以外的字"}));
    t.ui.messages.clear();
    // A click on a zone whose recommended value is no version explains which character is wrong.
    // It leaves the field empty and starts nothing.
    t.ui.click(Window::Main, main_window::kLiveButton);
    EXPECT_EQ(t.ui.messages, std::vector<Text>{"版本推荐页面上该区的推荐版本号有误，无法自动填写。"
                                               "版本号只能由数字和点组成，例如 1.0.331.601：不能有“<”。"
                                               "请在“请填写完整版本号”处填写完整版本号后再转换。"});
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kVersionField), "") << "never filled with what is no version";
    EXPECT_TRUE(t.starter.started.empty());
}

}  // namespace
}  // namespace zonvex
