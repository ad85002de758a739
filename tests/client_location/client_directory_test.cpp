// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_location/client_directory.h"

#include <gtest/gtest.h>

#include <functional>

#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::TestProgram;
using testing::U8;

// The message the running-client search is expected to show when no process matches the client's
// name.
const Text kNotRunning =
    "没有找到正在运行的CF客户端（Client.exe）。请先打开要转换的CF客户端的登录器，等它运行起来后再点“搜索CF客户端地址”。";

// Each test starts with one installation, recognised by its crossfire.exe and RUDE\config folder,
// and with the Start window open.
class ClientDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.files.addFile("D:\\我的游戏\\穿越火线\\crossfire.exe");
        t.files.addDirectory("D:\\我的游戏\\穿越火线\\RUDE\\config");
        t.ui.open(Window::Start);
    }
    TestProgram t;
};

// Every proper prefix of the folder is typed in turn, with n counting units of Text. None of them
// holds crossfire.exe, so Start must stay open. Typing the whole path is expected to be accepted
// at once: ClientDir is set, Main opens and Start closes.
TEST_F(ClientDirectoryTest, TypingAcceptsTheFirstFolderThatHoldsTheClient) {
    const Text folder = "D:\\我的游戏\\穿越火线";
    // This stops before folder.size(), so the complete path is never typed inside the loop.
    for (size_t n = 1; n < folder.size(); ++n) {
        t.ui.type(Window::Start, start_window::kClientDirField, folder.substr(0, n));
        ASSERT_TRUE(t.ui.isOpen(Window::Start)) << n;
    }
    t.ui.type(Window::Start, start_window::kClientDirField, folder);
    EXPECT_EQ(t.state().ClientDir, folder);
    EXPECT_TRUE(t.ui.isOpen(Window::Main));
    EXPECT_FALSE(t.ui.isOpen(Window::Start));
    EXPECT_EQ(t.ui.messages, std::vector<Text>{""}) << "only MainWindow's announcement, empty without pages";
}

TEST_F(ClientDirectoryTest, CheckCases) {
    t.files.addDirectory("E:\\cf\\crossfire.exe");  // a folder of that name counts
    struct Case {
        const char* name;
        Text typed;
        bool accepted;
        Text folder = {};  // ClientDir when accepted, when it is not the text typed
    } cases[] = {
        {"trailing backslash kept", "D:\\我的游戏\\穿越火线\\", true},
        {"other letter case", "d:\\我的游戏\\穿越火线", true},
        {"folder named crossfire.exe", "E:\\cf", true},
        {"no client there", "D:\\我的游戏", false},
        {"empty text", "", false},
        {"not GBK", "D:\\\xFF\xFF", false},
        {"Explorer's \"Copy as path\"", "\"D:\\我的游戏\\穿越火线\"", true, "D:\\我的游戏\\穿越火线"},
        {"single quotes, as a terminal quotes", "'D:\\我的游戏\\穿越火线\\'", true, "D:\\我的游戏\\穿越火线\\"},
        {"quotes with blanks outside them", " \"E:\\cf\"\t", true, "E:\\cf"},
        {"one quote", "\"E:\\cf", false},
        {"quotes that do not match", "\"E:\\cf'", false},
        {"only quotes", "\"\"", false},
        {"a quote alone", "\"", false},
    };
    // Each case gets a fresh program with a copy of the fixture's files, so a case that opens Main
    // cannot affect the next one.
    for (const auto& c : cases) {
        TestProgram p;
        p.files = t.files;
        p.ui.open(Window::Start);
        p.ui.type(Window::Start, start_window::kClientDirField, c.typed);
        EXPECT_EQ(p.ui.isOpen(Window::Main), c.accepted) << c.name;
        // An accepted folder is the case's folder when one is given and otherwise the text exactly
        // as typed. A matched pair of quotes and any blanks outside it are stripped, but a
        // trailing backslash inside the quotes is kept. A rejected text leaves ClientDir empty.
        EXPECT_EQ(p.state().ClientDir, c.accepted ? (c.folder.empty() ? c.typed : c.folder) : Text()) << c.name;
        // Accepted text is cleared from the box, while rejected text stays as typed so the player
        // can correct it.
        EXPECT_EQ(p.ui.text(Window::Start, start_window::kClientDirField), c.accepted ? Text() : c.typed) << c.name;
    }
}

// With no answer queued, the browse dialog acts as if cancelled, so the box keeps what was typed.
// Each click records the dialog's prompt.
TEST_F(ClientDirectoryTest, BrowseWritesTheChosenFolderOrKeepsTheBox) {
    t.ui.type(Window::Start, start_window::kClientDirField, "abc");
    t.ui.click(Window::Start, start_window::kBrowseButton);  // cancelled
    EXPECT_EQ(t.ui.text(Window::Start, start_window::kClientDirField), "abc") << "what the player typed stays";
    EXPECT_EQ(t.ui.browsePrompts, std::vector<Text>{"请选择CF安装目录 务必正确选择"});
    // The queued answer is returned by the next browse dialog and is expected to be accepted as
    // ClientDir.
    t.ui.browseAnswers = {Text("D:\\我的游戏\\穿越火线")};
    t.ui.click(Window::Start, start_window::kBrowseButton);
    EXPECT_EQ(t.state().ClientDir, Text("D:\\我的游戏\\穿越火线"));
}

// A registry value that is Client.exe inside a rude folder, in any letter case, is reduced to the
// folder above rude. The installation folder itself is taken as it stands. When the value is
// missing, the box shows a failure text. When the value points elsewhere, the box gets the reduced
// folder, so C:\Other\rude\Client.exe leaves C:\Other for the player to see.
TEST_F(ClientDirectoryTest, RegistryLookup) {
    struct Case {
        const char* name;
        std::optional<Text> value;
        Text expected;  // the edit box's text when it is not accepted
        bool accepted;
    } cases[] = {
        {"running client's path", Text("D:\\我的游戏\\穿越火线\\rude\\Client.exe"), "", true},
        {"running client's path, other case", Text("D:\\我的游戏\\穿越火线\\RUDE\\CLIENT.EXE"), "", true},
        {"installation folder itself", Text("D:\\我的游戏\\穿越火线"), "", true},
        {"missing", std::nullopt, "自动搜索失败，请手动选择", false},
        {"elsewhere", Text("C:\\Other\\rude\\Client.exe"), "C:\\Other", false},
    };
    for (const auto& c : cases) {
        TestProgram p;
        p.files = t.files;
        p.registry.value = c.value;
        p.ui.open(Window::Start);
        p.ui.press(Window::Start, start_window::kRegistryLookupLink);
        // Exactly one lookup is expected, with the key and the value name joined by "|".
        EXPECT_EQ(p.registry.lookups, std::vector<Text>{"Software\\Tencent\\CrossFire|install"});
        EXPECT_EQ(p.ui.isOpen(Window::Main), c.accepted) << c.name;
        if (c.accepted) EXPECT_EQ(p.state().ClientDir, Text("D:\\我的游戏\\穿越火线")) << c.name;
        else EXPECT_EQ(p.ui.text(Window::Start, start_window::kClientDirField), c.expected) << c.name;
    }
}

// The box starts as abc. Processes match Client.exe in any letter case, and only the first match
// is looked at. Its module path, if it ends in rude\Client.exe, is cut to the folder above rude
// and keeps the trailing backslash (Z:\x\?\rude\Client.exe gives Z:\x\?\). Any other path goes
// into the box whole. Process id 0 is never examined. An unreadable module clears the box. No
// match, or no snapshot, keeps abc and shows a message.
TEST_F(ClientDirectoryTest, RunningClientSearch) {
    struct Case {
        const char* name;
        std::vector<ProcessEntry> entries;
        std::map<unsigned long, Text> modules;
        std::optional<int> failSnapshotFrom;
        Text box;  // the edit box's text afterwards; "accepted" when MainWindow opened
        std::vector<Text> messages;
    } cases[] = {
        {"client in its rude folder", {{7, "explorer.exe"}, {42, "client.EXE"}},
         {{42, "D:\\我的游戏\\穿越火线\\rude\\Client.exe"}}, {}, "accepted", {""}},  // the announcement
        {"first of two clients, elsewhere", {{5, "Client.exe"}, {6, "Client.exe"}},
         {{5, "C:\\x\\Client.exe"}, {6, "D:\\我的游戏\\穿越火线\\rude\\Client.exe"}}, {}, "C:\\x\\Client.exe", {}},
        {"process id 0 is skipped", {{0, "Client.exe"}}, {{0, "D:\\我的游戏\\穿越火线\\rude\\Client.exe"}}, {}, "abc", {kNotRunning}},
        {"not running", {{3, "bash"}}, {}, {}, "abc", {kNotRunning}},
        {"modules unreadable", {{3, "Client.exe"}}, {}, {}, "", {}},
        {"a \"?\" is a character like any", {{3, "Client.exe"}}, {{3, "Z:\\x\\?\\rude\\Client.exe"}}, {}, "Z:\\x\\?\\", {}},
        {"no snapshot at all", {{3, "Client.exe"}}, {}, 1, "abc", {"创建进程快照失败"}},
    };
    for (const auto& c : cases) {
        TestProgram p;
        p.files = t.files;
        p.processes.entries = c.entries;
        p.processes.modules = c.modules;
        p.processes.failSnapshotFrom = c.failSnapshotFrom;
        p.ui.open(Window::Start);
        p.ui.type(Window::Start, start_window::kClientDirField, "abc");
        p.ui.press(Window::Start, start_window::kRunningClientSearchLink);
        // "accepted" marks the cases in which the Main window opened.
        if (c.box == "accepted") {
            // The running-client way keeps the backslash left by cutting the module path.
            EXPECT_EQ(p.state().ClientDir, Text("D:\\我的游戏\\穿越火线\\")) << c.name;
        } else {
            EXPECT_TRUE(p.ui.isOpen(Window::Start)) << c.name;
            EXPECT_EQ(p.ui.text(Window::Start, start_window::kClientDirField), c.box) << c.name;
        }
        EXPECT_EQ(p.ui.messages, c.messages) << c.name;
    }
}

// A folder named in any language, or in another encoding (bytes that are not UTF-8 on Linux,
// a lone surrogate on Windows), is taken by every way the first window has.
TEST(ClientDirectoryNamesTest, EveryFolderNameIsTakenEveryWay) {
    // The list covers Chinese, German and Korean names, an emoji and a blank, bytes that are not
    // valid UTF-8, and a lone UTF-16 surrogate. Text must carry each of them unchanged through
    // every way.
    const Text folders[] = {
        "D:\\游戏\\穿越火线",
        Utf8ToText(U8(u8"D:\\Größe\\게임")),
        Utf8ToText(U8(u8"D:\\🎮 Spiele")),
        Utf8ToText("/home/p/Gr\xF6\xDF" "e/\xD3\xCE\xCF\xB7"),
        Utf16ToText(std::u16string{u'D', u':', u'\\', u'a', char16_t(0xD800), u'b'}),
    };
    // take drives one way of naming the folder, and end is what that way appends to it.
    struct Way {
        const char* name;
        std::function<void(TestProgram&, const Text&)> take;
        Text end;  // what the way leaves at the folder's end
    } ways[] = {
        {"typed", [](TestProgram& p, const Text& f) { p.ui.type(Window::Start, start_window::kClientDirField, f); }, ""},
        {"pasted with quotes",
         [](TestProgram& p, const Text& f) { p.ui.type(Window::Start, start_window::kClientDirField, "\"" + f + "\""); }, ""},
        {"browsed",
         [](TestProgram& p, const Text& f) {
             p.ui.browseAnswers = {f};
             p.ui.click(Window::Start, start_window::kBrowseButton);
         },
         ""},
        {"from the registry",
         [](TestProgram& p, const Text& f) {
             // The registry holds the client's path inside rude. The lookup is expected to reduce
             // it to the folder with no trailing backslash.
             p.registry.value = f + "\\rude\\Client.exe";
             p.ui.press(Window::Start, start_window::kRegistryLookupLink);
         },
         ""},
        {"from the running client",
         [](TestProgram& p, const Text& f) {
             p.processes.entries = {{7, "Client.exe"}};
             // Process 7's module is the client inside rude. The search keeps the backslash after
             // the folder, which is why this way's end is "\\".
             p.processes.modules = {{7, f + "\\rude\\Client.exe"}};
             p.ui.press(Window::Start, start_window::kRunningClientSearchLink);
         },
         "\\"},
    };
    for (const Text& folder : folders) {
        for (const Way& way : ways) {
            TestProgram p;
            // A crossfire.exe file in the folder is what lets each way's check accept it.
            p.files.addFile(folder + "\\crossfire.exe");
            p.ui.open(Window::Start);
            way.take(p, folder);
            EXPECT_EQ(p.state().ClientDir, folder + way.end) << way.name << ": " << TextToUtf8(folder);
            EXPECT_TRUE(p.ui.isOpen(Window::Main)) << way.name << ": " << TextToUtf8(folder);
        }
    }
}

}  // namespace
}  // namespace zonvex
