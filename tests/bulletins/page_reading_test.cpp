// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bulletins/bulletins.h"
#include "bulletins/sample_pages.h"
#include "platform/linux/curl_http.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/page_server.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::TestProgram;
using testing::U8;
using testing::kBulletin;
using testing::kLabels;
using testing::kVersions;

// What a label says where the page gave its zone nothing.
const Text kNone = "获取失败";

// The pages as they come over the wire, read by the real reader from a local server.
TEST(PageReadingTest, EdgeCasesOfRealPages) {
    // One page pair per case: versions and bulletin are the raw bytes the server returns, labels
    // are expected in kLabels order (zones 1 to 3, then the live servers), announcement is the
    // single message expected and patch is the expected PatchLink.
    struct Case {
        const char* name;
        std::string versions, bulletin;  // bytes served
        std::vector<Text> labels;
        Text announcement, patch;
    } cases[] = {
        {"both pages", kVersions, kBulletin, {"1.0.301", "1.0.302", "1.0.303", "1.0.300"}, "今晚八点维护",
         "http://dl.test/patch.exe"},
        {"only zone 1 named", U8(u8"体验服一：1.0.1版本"), "", {"1.0.1", kNone, kNone, kNone}, "", ""},
        {"no announcement marker", "", U8(u8"公告（x）手动补丁：（p）"), {kNone, kNone, kNone, kNone}, "", "p"},
        {"announcement cut at the closing parenthesis", "", U8(u8"公告：（一）二）"), {kNone, kNone, kNone, kNone}, "一", ""},
        {"page in GBK, not UTF-8", "\xCC\xE5\xD1\xE9\xB7\xFE\xD2\xBB\xA3\xBA" "1.0\xB0\xE6\xB1\xBE",
         "\xB9\xAB\xB8\xE6\xA3\xBA\xA3\xA8x\xA3\xA9", {kNone, kNone, kNone, kNone},
         "公告读取失败：页面不是UTF-8编码的文字。", ""},
        {"bytes after a zero byte", U8(u8"正服：1.0版本") + std::string(1, '\0') + U8(u8"体验服一：2.0版本"),
         U8(u8"手动补丁：（p）") + std::string(1, '\0') + U8(u8"公告：（a）"), {kNone, kNone, kNone, "1.0"}, "", "p"},
        {"a version read as the page shows it: tags and blanks around it left out; the announcement kept whole",
         U8(u8"体验服二： <b>1.0</b>\r\n版本"), U8(u8"公告：（ 多行\n公告 ）"), {kNone, "1.0", kNone, kNone}, " 多行\n公告 ", ""},
        {"patch link of none", "", U8(u8"手动补丁：（无）"), {kNone, kNone, kNone, kNone}, "", "无"},
        {"a value that is no version says why; characters GBK lacks are still read", U8(u8"正服：😀版本"), U8(u8"公告：（😀）"),
         {kNone, kNone, kNone, "获取失败：有数字和点以外的字"}, "\x94\x39\xFC\x36", ""},
    };
    // One server and one reader serve every case; each case registers both paths again, so the
    // expectations depend on the new bytes taking the old ones' place.
    testing::PageServer server;
    linux_platform::CurlHttp curl;
    for (const Case& c : cases) {
        server.serve("/versions", c.versions);
        server.serve("/bulletin", c.bulletin);
        TestProgram t;
        // Requests go through the real curl reader to the local server instead of to canned pages.
        t.http.through = &curl;
        t.program.pages = {server.url("/versions"), server.url("/bulletin")};
        t.files.addFile("C:\\cf\\crossfire.exe");
        t.ui.open(Window::Start);
        t.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf");
        // The labels are read after one refresh tick of the main window.
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
        std::vector<Text> labels;
        for (std::string_view label : kLabels) labels.push_back(t.ui.text(Window::Main, label));
        EXPECT_EQ(labels, c.labels) << c.name;
        // Exactly one message is expected per case; where the page gives no announcement, that
        // message is an empty text rather than no message at all.
        EXPECT_EQ(t.ui.messages, std::vector<Text>{c.announcement}) << c.name;
        // The link is kept as the page writes it, so a page's 无 comes back as 无, not as an empty
        // link.
        EXPECT_EQ(t.state().PatchLink, c.patch) << c.name;
    }
}

// What the player is told when the pages cannot be read, for each way a read fails.
TEST(PageReadingTest, AReadThatFailsIsToldInWords) {
    // The released value serves as the port number; the first case expects a connection to it to
    // be refused.
    const int closedPort = testing::SilentSocket().release();
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    testing::PageServer server;
    server.serve("/versions", kVersions);
    const struct {
        const char* name;
        std::string bulletin;
        Text announcement;
    } cases[] = {
        {"refused", dead + "bulletin", "公告读取失败：服务器拒绝了连接。"},
        {"an error status", server.url("/missing"), "公告读取失败：服务器返回了错误（HTTP 404）。"},
    };
    linux_platform::CurlHttp curl;
    for (const auto& c : cases) {
        TestProgram t;
        t.http.through = &curl;
        // The versions page points at the same port in both cases, so the labels and the recorded
        // failure are those of a refused read each time.
        t.program.pages = {dead + "versions", c.bulletin};
        t.files.addFile("C:\\cf\\crossfire.exe");
        t.ui.open(Window::Start);
        t.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf");
        // The announcement is already expected once the directory is typed, before any refresh
        // tick.
        EXPECT_EQ(t.ui.messages, std::vector<Text>{c.announcement}) << c.name;
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
        for (std::string_view label : kLabels) EXPECT_EQ(t.ui.text(Window::Main, label), kNone) << label;
        EXPECT_EQ(t.state().PatchLink, "");
        // This is Refused in both cases, the 404 one included: it follows the versions page, which
        // is refused every time here.
        EXPECT_EQ(t.state().Recommendations.failure, ReadFailure::Refused);
    }
}

}  // namespace
}  // namespace zonvex
