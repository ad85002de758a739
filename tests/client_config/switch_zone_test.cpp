// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_config/switch_zone.h"

#include <gtest/gtest.h>

#include "client_config/detection.h"
#include "client_config/stamp.h"
#include "program/controls.h"
#include "support/fake_platform.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using testing::U8;

// Windows-style paths; the fake files tell them apart by testing::PathKey.
const Text kDir = "C:\\cf";
const Text kExe = kDir + "\\crossfire.exe";
// The three client files in the order that Files() and Switched() use: server list, version-server
// list, version data.
const Text kPaths[] = {kDir + "\\RUDE\\config\\dirserver.xml", kDir + "\\RUDE\\config\\VersionServerConfig.xml",
                       kDir + "\\RUDE\\mmog_data.xml"};
// The order matches ZoneProfile's numeric order. index() casts the zone to int and uses it to pick
// the button, the success text and the spoken text.
constexpr std::string_view kButtons[] = {main_window::kZone1Button, main_window::kZone2Button,
                                        main_window::kZone3Button, main_window::kLiveButton};  // zones 1, 2, 3, live
// The success headline for each zone, in kButtons order. Success() appends the version line.
const char* const kSuccess[] = {"已成功转换到体验服一区！", "已成功转换到体验服二区！", "已成功转换到体验服三区！",
                                "已成功还原到正服！"};
// The spoken congratulation for each zone, in kButtons order. It appears as a "speak" event only
// when the field was filled from a recommendation.
const char* const kSpoken[] = {"恭喜您已经成功转换到体验服一区", "恭喜您已经成功转换到体验服二区",
                               "恭喜您已经成功转换到体验服三区", "恭喜您已经成功还原到正服"};
// A switch's success as the player reads it: the zone, then the version written.
Text Success(int zone, const Text& version) { return Text(kSuccess[zone]) + "\n客户端的版本号现在是：" + version; }
// Shown before a switch that filled an empty field. The recommended version is appended to it.
const Text kAutoFilled = "由于您没有填写版本号，软件已自动填写了推荐版本号：";
const Text kNotReady = "版本号还没获取完成，请等待获取完成后再尝试！";
// Failure messages are built as kFailed + cause + kNothingChanged (see
// AFailedWriteChangesNothingAndSaysWhy).
const Text kFailed = "转换失败！";
const Text kNoRecommendation =
    "没有获取到该区的推荐版本号，无法自动填写。请在“请填写完整版本号”处填写完整版本号后再转换。";
const Text kNothingChanged = "客户端的文件没有任何改动。";
// A refused page value produces this text, then the offending character, then kTypeIt (see
// StopWords).
const Text kPageValueRefused =
    "版本推荐页面上该区的推荐版本号有误，无法自动填写。版本号只能由数字和点组成，例如 1.0.331.601：";
const Text kTypeIt = "请在“请填写完整版本号”处填写完整版本号后再转换。";
// Recommends 1.0.1, 1.0.2, 1.0.3 and 1.0.0 for zones 1, 2, 3 and live.
const std::string kRecommended = U8(u8"体验服一：1.0.1版本体验服二：1.0.2版本体验服三：1.0.3版本正服：1.0.0版本");

// A program whose MainWindow is open on an installation holding older files.
struct Switching {
    explicit Switching(ZoneProfile zone = ZoneProfile::TestZone1) : zone(zone) {
        t.files.addFile(kExe);
        // Files the program wrote before (the live servers' with an old version), so that
        // nothing is kept: keeping the player's own files has tests of its own.
        for (size_t i = 0; i < 3; ++i) t.files.addFile(kPaths[i], Old()[i]);
        // Typing the folder in the Start window opens the installation. The clears then drop
        // everything opening produced, so each test sees only its own messages and events.
        t.ui.open(Window::Start);
        t.ui.type(Window::Start, start_window::kClientDirField, kDir);
        t.ui.messages.clear();
        t.events.clear();
    }
    // Serving the versions page and ticking the refresh timer is what records the recommendations.
    // Until this runs, every click gets kNotReady.
    void Recommend(const std::string& versionsPage = kRecommended) {
        t.http.pages[testing::kVersionsPage] = versionsPage;
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
    }
    void Type(const Text& version) { t.ui.type(Window::Main, main_window::kVersionField, version); }
    // Clicks the button for the current zone. Changing zone between clicks aims the next click at
    // another zone.
    void Click() { t.ui.click(Window::Main, kButtons[index()]); }
    Text Field() { return t.ui.text(Window::Main, main_window::kVersionField); }
    std::vector<std::string> Files() {
        std::vector<std::string> files;
        for (const Text& path : kPaths) files.push_back(t.files.read(path).value_or("(missing)"));
        return files;
    }
    // The three files a switch to the given zone with this version writes, in kPaths order.
    std::vector<std::string> Switched(const Text& version, ZoneProfile to) {
        return {std::string(FilesOf(to).dirServer), std::string(FilesOf(to).versionServer), StampedVersionData(version)};
    }
    std::vector<std::string> Switched(const Text& version) { return Switched(version, zone); }
    static std::vector<std::string> Old() {
        return {std::string(FilesOf(ZoneProfile::LiveServers).dirServer),
                std::string(FilesOf(ZoneProfile::LiveServers).versionServer), StampedVersionData("0.0.1")};
    }
    int index() const { return static_cast<int>(zone); }
    Program& program() { return t.program; }

    ZoneProfile zone;
    testing::TestProgram t;
};

// Before any recommendation arrives, every zone refuses the click, both with an empty field and
// with a typed version. The field keeps what was typed, and no file changes.
TEST(SwitchZoneTest, NothingHappensBeforeTheRecommendationsArrive) {
    for (ZoneProfile zone : kZoneProfiles) {
        for (const Text typed : {"", "1.2.3"}) {
            Switching s(zone);
            s.Type(typed);
            s.Click();
            EXPECT_EQ(s.t.ui.messages, std::vector<Text>{kNotReady}) << s.index();
            EXPECT_EQ(s.Field(), typed);
            EXPECT_EQ(s.Files(), Switching::Old());
        }
    }
}

// A typed version needs no auto-fill message and no speech. The events are exactly the launcher
// start and then the success. The field is cleared, and the version line shows the detected 9.9.9.
TEST(SwitchZoneTest, ATypedVersionIsSwitchedToSilently) {
    for (ZoneProfile zone : kZoneProfiles) {
        Switching s(zone);
        s.Recommend();
        s.Type("9.9.9");
        s.Click();
        EXPECT_EQ(s.Files(), s.Switched("9.9.9")) << s.index();
        EXPECT_EQ(s.Field(), "");
        EXPECT_EQ(s.t.events, (std::vector<std::string>{"start C:\\cf\\QQLogin.exe", "message " + Success(s.index(), "9.9.9")}));
        EXPECT_EQ(s.t.starter.folders, std::vector<Text>{kDir}) << "the launcher starts in its own folder";
        EXPECT_EQ(s.t.ui.text(Window::Main, main_window::kVersionLine), "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端版本号为：9.9.9");
    }
}

// With the field empty, each zone takes its recommendation. The voice log hook records the version
// line at the moment of speaking, which shows the order of the steps.
TEST(SwitchZoneTest, AnEmptyFieldTakesTheRecommendationAndCongratulates) {
    const Text recommended[] = {"1.0.1", "1.0.2", "1.0.3", "1.0.0"};
    for (ZoneProfile zone : kZoneProfiles) {
        Switching s(zone);
        s.Recommend();
        Text versionLineWhenSpoken;
        s.t.voice.log = [&](const std::string& e) {
            s.t.events.push_back(e);
            versionLineWhenSpoken = s.t.ui.text(Window::Main, main_window::kVersionLine);
        };
        s.Click();
        const Text version = recommended[s.index()];
        EXPECT_EQ(s.Files(), s.Switched(version)) << s.index();
        EXPECT_EQ(s.Field(), "");
        // The order is: the auto-fill message, the speech, the launcher start from the
        // installation folder, and then the success.
        EXPECT_EQ(s.t.events, (std::vector<std::string>{"message " + kAutoFilled + version,
                                                        "speak " + Text(kSpoken[s.index()]), "start C:\\cf\\QQLogin.exe",
                                                        "message " + Success(s.index(), version)}));
        EXPECT_NE(versionLineWhenSpoken.find(version), std::string::npos) << "detection runs before the speech";
    }
}

// A version the program does not have is never stamped: an empty field without the zone's
// recommendation is refused, whatever the reason; a typed version still switches.
TEST(SwitchZoneTest, WithoutTheZonesRecommendationOnlyATypedVersionSwitches) {
    // Three ways a zone can lack a recommendation. Each is applied in place of Recommend().
    struct Missing {
        const char* name;
        std::function<void(Switching&)> read;
    } missing[] = {
        {"the versions page could not be read",
         [](Switching& s) {
             // The page read fails outright, and the tick then finds nothing to record.
             s.t.http.failures[testing::kVersionsPage] = ReadFailure::Refused;
             s.t.ui.tick(Window::Main, main_window::kRefreshTimer);
         }},
        {"the page names no zone", [](Switching& s) { s.Recommend(U8(u8"今天没有推荐")); }},
        {"the zone's value is empty", [](Switching& s) { s.Recommend(U8(u8"体验服一：版本体验服二：版本体验服三：版本正服：版本")); }},
    };
    for (const Missing& m : missing) {
        for (ZoneProfile zone : kZoneProfiles) {
            for (const Text typed : {"", "7.7.7"}) {
                Switching s(zone);
                m.read(s);
                s.Type(typed);
                s.Click();
                const std::string what = std::string(m.name) + ", zone " + std::to_string(s.index()) + ", typed '" + typed + "'";
                // An empty field is refused with kNoRecommendation. Nothing is written, nothing
                // starts and the field stays empty.
                if (typed.empty()) {
                    EXPECT_EQ(s.t.ui.messages, std::vector<Text>{kNoRecommendation}) << what;
                    EXPECT_EQ(s.Files(), Switching::Old()) << what;
                    EXPECT_TRUE(s.t.starter.started.empty()) << what;
                    EXPECT_EQ(s.Field(), "") << what;
                } else {
                    EXPECT_EQ(s.t.ui.messages, std::vector<Text>{Success(s.index(), typed)}) << what;
                    EXPECT_EQ(s.Files(), s.Switched(typed)) << what;
                }
            }
        }
    }
}

// The label is changed to 5.5.5 after the tick, but 1.0.1 is stamped. The recommendation comes
// from the program's record, not from the caption.
TEST(SwitchZoneTest, TheRecommendationIsTheProgramsRecordNotALabelsCaption) {
    Switching s;
    s.Recommend();
    s.t.ui.setText(Window::Main, main_window::kZone1Recommendation, "5.5.5");
    s.Click();
    EXPECT_EQ(s.Files(), s.Switched("1.0.1"));
}

// Each launcher failure still leaves the files switched. Its message follows the success.
TEST(SwitchZoneTest, ALauncherThatCannotStartIsToldAfterTheSuccess) {
    const struct {
        StartResult result;
        Text message;
    } cases[] = {
        {StartResult::Missing, "没有找到登录器 QQLogin.exe，请检查客户端是否完整，或手动启动游戏。"},
        {StartResult::NotAProgram, "登录器 QQLogin.exe 无法运行（不是可以运行的程序），请手动启动游戏。"},
        {StartResult::Refused, "登录器 QQLogin.exe 没能启动（系统拒绝了启动），请手动启动游戏。"},
    };
    for (const auto& c : cases) {
        Switching s;
        s.Recommend();
        s.t.starter.result = c.result;
        s.Type("2.2");
        s.Click();
        EXPECT_EQ(s.Files(), s.Switched("2.2"));
        EXPECT_EQ(s.t.ui.messages, (std::vector<Text>{Success(0, "2.2"), c.message}));
    }
}

// Stop words on the page refuse an auto-fill for zone 3 and for live only. A typed version
// switches regardless.
TEST(SwitchZoneTest, StopWords) {
    struct Case {
        ZoneProfile zone;
        Text recommendation;
        Text typed;
        Text refusal;  // empty: switched
        Text version;  // stamped when switched
    } cases[] = {
        {ZoneProfile::TestZone3, "已经停服", "", "此服务器已经停服", ""},
        {ZoneProfile::LiveServers, "不可还原", "", "目前无法还原正服", ""},
        {ZoneProfile::TestZone3, "已经停服", "1.0.9", "", "1.0.9"},
        {ZoneProfile::LiveServers, "不可还原", "1.0.9", "", "1.0.9"},
        // Zones 1 and 2 have no stop word: for them it is a value that is not a version.
        {ZoneProfile::TestZone1, "已经停服", "", kPageValueRefused + "不能有“已”。" + kTypeIt, ""},
        {ZoneProfile::TestZone3, " 已经停服\r\n", "", "此服务器已经停服", ""},  // as the page shows it
        {ZoneProfile::TestZone3, "<b>已经停服</b>", "", "此服务器已经停服", ""},
        {ZoneProfile::LiveServers, "不可还原了", "", kPageValueRefused + "不能有“不”。" + kTypeIt, ""},
    };
    const Text markers[] = {"体验服一：", "体验服二：", "体验服三：", "正服："};
    for (const Case& c : cases) {
        Switching s(c.zone);
        // The test row comes before the normal page, which has the same marker again. Since only
        // the test row's value shows up, the first row is the one used.
        s.Recommend(TextToUtf8(markers[s.index()] + c.recommendation + "版本") + kRecommended);  // the first row wins
        s.Type(c.typed);
        s.Click();
        if (!c.refusal.empty()) {
            EXPECT_EQ(s.t.ui.messages, std::vector<Text>{c.refusal}) << c.recommendation;
            // After a refusal the field is left empty, so the next click looks up the
            // recommendation again.
            EXPECT_EQ(s.Field(), "") << "the next click fills it again";
            EXPECT_EQ(s.Files(), Switching::Old());
        } else {
            EXPECT_EQ(s.Files(), s.Switched(c.version)) << c.recommendation;
            EXPECT_EQ(s.t.ui.messages.back(), Success(s.index(), c.version));
        }
    }
}

// The executable disappears after the installation was opened. The click fills 1.0.1, and then the
// write step fails on the missing crossfire.exe.
TEST(SwitchZoneTest, AnInstallationThatWentAwayFailsAndKeepsTheFilledVersion) {
    Switching s;
    s.Recommend();
    s.t.files.remove(kExe);
    s.Click();
    EXPECT_EQ(s.t.ui.messages,
              (std::vector<Text>{kAutoFilled + "1.0.1",
                                 kFailed + "所选目录里已经没有 crossfire.exe 了，客户端可能已被移动或删除，请重新选择客户端目录。"}));
    // The filled version stays in the field after the failure.
    EXPECT_EQ(s.Field(), "1.0.1");
    s.t.files.addFile(kExe);
    s.t.ui.messages.clear();
    s.Click();
    // The retry treats the kept 1.0.1 as typed: there is no auto-fill message and no speech.
    EXPECT_EQ(s.t.ui.messages, std::vector<Text>{Success(0, "1.0.1")}) << "the kept version counts as typed";
    EXPECT_TRUE(s.t.voice.spoken.empty());
    EXPECT_EQ(s.Files(), s.Switched("1.0.1"));
}

// Zone 2's server list (two entries) and every other zone's files are replaced whole by
// a later switch to another zone.
TEST(SwitchZoneTest, TwoSwitchesInARowLeaveOnlyTheSecond) {
    // Every ordered pair of distinct zones. The second switch's files fully replace the first's,
    // and the launcher starts once per switch.
    for (ZoneProfile first : kZoneProfiles) {
        for (ZoneProfile second : kZoneProfiles) {
            if (second == first) continue;
            Switching s(first);
            s.Recommend();
            s.Type("1.1");
            s.Click();
            s.zone = second;
            s.Type("2.2");
            s.Click();
            EXPECT_EQ(s.Files(), s.Switched("2.2", second)) << static_cast<int>(first) << " then " << s.index();
            EXPECT_EQ(s.t.starter.started.size(), 2u);
        }
    }
}

// With no speech service, the event list simply lacks the "speak" step; everything else keeps its
// order.
TEST(SwitchZoneTest, WithoutASpeechServiceNothingIsSpokenOrShown) {
    Switching s;
    s.Recommend();
    s.t.voice.available = false;
    s.Click();
    EXPECT_EQ(s.Files(), s.Switched("1.0.1"));
    EXPECT_EQ(s.t.events, (std::vector<std::string>{"message " + kAutoFilled + "1.0.1", "start C:\\cf\\QQLogin.exe",
                                                    "message " + Success(0, "1.0.1")}));
}

TEST(SwitchZoneTest, AFailedWriteChangesNothingAndSaysWhy) {
    const Text config = kDir + "\\RUDE\\config";
    // Builds an arrange step that makes writes to path fail with the given problem.
    auto fails = [](const Text& path, FileProblem problem) {
        return [=](testing::FakeFiles& f) { f.problems[testing::PathKey(path)] = problem; };
    };
    struct Case {
        const char* name;
        std::function<void(testing::FakeFiles&)> arrange;
        Text cause;
    } cases[] = {
        {"read-only version data", [](testing::FakeFiles& f) { f.readOnly.insert(testing::PathKey(kPaths[2])); },
         "无法写入 C:\\cf\\RUDE\\mmog_data.xml：文件是只读的。"},
        {"missing config folder",
         [&](testing::FakeFiles& f) {
             f.remove(kPaths[0]);
             f.remove(kPaths[1]);
             // The folder and both of its files are removed, so dirserver.xml is the first write
             // to fail.
             f.directories.erase(testing::PathKey(config));
         },
         "无法写入 C:\\cf\\RUDE\\config\\dirserver.xml：它所在的文件夹不存在，客户端可能不完整。"},
        {"no permission", fails(kPaths[0], FileProblem::NoPermission),
         "无法写入 C:\\cf\\RUDE\\config\\dirserver.xml：没有写入权限。"},
        {"a folder only an administrator may write", fails(kPaths[1], FileProblem::NeedsAdministrator),
         "无法写入 C:\\cf\\RUDE\\config\\VersionServerConfig.xml：没有写入权限。请右键点击本程序，选择“以管理员身份运行”后再试。"},
        {"a full disk", fails(kPaths[2], FileProblem::DiskFull), "无法写入 C:\\cf\\RUDE\\mmog_data.xml：磁盘空间不足。"},
        {"the running client holds the file", fails(kPaths[0], FileProblem::InUse),
         "无法写入 C:\\cf\\RUDE\\config\\dirserver.xml：文件正被其他程序（如正在运行的游戏）使用，请先关闭游戏后再试。"},
        {"anything else", fails(kPaths[0], FileProblem::Other), "无法写入 C:\\cf\\RUDE\\config\\dirserver.xml：写入时出错。"},
    };
    for (const Case& c : cases) {
        Switching s;
        s.Recommend();
        c.arrange(s.t.files);
        auto before = s.t.files.files;
        s.t.ui.setText(Window::Main, main_window::kZoneLine, "before");
        s.Type("3.3");
        s.Click();
        // For every cause, the whole file map is unchanged. The field keeps 3.3, and the zone line
        // keeps "before" because detection does not run again. No launcher starts.
        EXPECT_EQ(s.t.files.files, before) << c.name;
        EXPECT_EQ(s.t.ui.messages, std::vector<Text>{kFailed + c.cause + kNothingChanged}) << c.name;
        EXPECT_EQ(s.Field(), "3.3") << c.name;
        EXPECT_EQ(s.t.ui.text(Window::Main, main_window::kZoneLine), "before") << "not detected again: " << c.name;
        EXPECT_TRUE(s.t.starter.started.empty()) << c.name;
    }
}

TEST(SwitchZoneTest, AnotherProgramsSwitchIsWaitedForAndThenSaidBusy) {
    Switching s;
    s.Recommend();
    // zonvexctl, or another window, holds the installation for its own switch.
    testing::FakeFiles other = s.t.files;
    // other works on the same locks as the program's files, so the hold taken through it is what
    // the click finds.
    other.locks = s.t.files.locks;
    std::variant<InstallationHold, HoldFailure> held = InstallationHold::Take(other, kDir);
    ASSERT_TRUE(std::holds_alternative<InstallationHold>(held));
    s.Type("3.3");
    s.Click();
    // The click waits for the hold and then reports it as busy. The files, the field and the
    // launcher stay untouched.
    EXPECT_EQ(s.t.ui.messages, std::vector<Text>{"另一个转换正在进行，客户端的文件没有改动，请稍后再试。"});
    EXPECT_EQ(s.Files(), Switching::Old());
    EXPECT_EQ(s.Field(), "3.3") << "kept for the next try";
    EXPECT_TRUE(s.t.starter.started.empty());
}

TEST(SwitchZoneTest, ASwitchCutShortIsFinishedWhenTheMainWindowOpensAndToldOnce) {
    Switching s;
    s.Recommend();
    // A switch to zone 2 ended (by a kill, a power cut) after its commit, before any file moved.
    s.t.files.dieAtChange = s.t.files.changes + 6;
    s.Type("2.2");
    s.t.ui.messages.clear();
    EXPECT_THROW(s.t.ui.click(Window::Main, main_window::kZone2Button), testing::FakeFiles::Died);
    // Later changes on this fake must not throw again.
    s.t.files.dieAtChange.reset();
    EXPECT_EQ(s.Files(), Switching::Old());

    // The next program to open the installation finishes it before it shows anything.
    testing::TestProgram next;
    // A fresh program gets only the files and folders left behind, just as a new process would
    // find them.
    next.files.files = s.t.files.files;
    next.files.directories = s.t.files.directories;
    next.state().ClientDir = kDir;
    next.ui.open(Window::Main);
    EXPECT_EQ(next.files.read(kPaths[0]), FilesOf(ZoneProfile::TestZone2).dirServer);
    EXPECT_EQ(next.files.read(kPaths[2]), StampedVersionData("2.2"));
    ASSERT_FALSE(next.ui.messages.empty());
    // The final message reports the switch that was finished: zone 2 with version 2.2. The zone
    // line below already shows zone 2.
    EXPECT_EQ(next.ui.messages.back(), "上次的转换被中断了，现在已经完成：客户端已转换到体验服二区，版本号 2.2。");
    EXPECT_EQ(next.ui.text(Window::Main, main_window::kZoneLine),
              "【Vorlan出品】经过来自Vorlan的检测，您本地的CF客户端为体验服二区");
    next.ui.messages.clear();
    // Running detection again finds nothing unfinished, so nothing more is said.
    DetectLocalClient(next.program);
    EXPECT_TRUE(next.ui.messages.empty()) << "told once";
}

TEST(SwitchZoneTest, AFileThatCannotBeReplacedAfterTheCommitIsToldAsAnUnfinishedSwitch) {
    Switching s;
    s.Recommend();
    // Only the move of VersionServerConfig.xml fails, and it does so after the commit.
    // dirserver.xml has already been replaced, and the other two files stay old.
    s.t.files.moveProblems[testing::PathKey(kPaths[1])] = FileProblem::InUse;
    s.Type("3.3");
    s.Click();
    EXPECT_EQ(s.Files(), (std::vector<std::string>{std::string(FilesOf(ZoneProfile::TestZone1).dirServer), Switching::Old()[1], Switching::Old()[2]}));
    EXPECT_EQ(s.t.ui.messages,
              std::vector<Text>{"转换没有全部完成！无法写入 C:\\cf\\RUDE\\config\\VersionServerConfig.xml："
                                "文件正被其他程序（如正在运行的游戏）使用，请先关闭游戏后再试。"
                                "已经换好的文件和其余文件不是同一个区的；下次打开本程序（或运行 zonvexctl）时会自动完成这次转换。"});
    EXPECT_TRUE(s.t.starter.started.empty()) << "no launcher on a set that is not whole";
    // Once the client lets go, the next look at the installation finishes the switch.
    s.t.files.moveProblems.clear();
    s.t.ui.messages.clear();
    DetectLocalClient(s.program());
    EXPECT_EQ(s.Files(), s.Switched("3.3"));
    EXPECT_EQ(s.t.ui.messages,
              std::vector<Text>{"上次的转换被中断了，现在已经完成：客户端已转换到体验服一区，版本号 3.3。"});
}

}  // namespace
}  // namespace zonvex
