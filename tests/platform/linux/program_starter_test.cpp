// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/linux/environment.h"
#include "platform/linux/paths.h"
#include "platform/linux/shell_and_starter.h"
#include "support/fake_home.h"

namespace zonvex::linux_platform {
namespace {

namespace fs = std::filesystem;
using testing::FakeHome;

// Waits (at most 10 s) for a file that a started program writes whole lines to, until its
// last line is whole and `done` holds of it; what it holds then.
std::string WaitForFile(const fs::path& file, const std::function<bool(const std::string&)>& done = {}) {
    // Polls every 10 ms. On timeout it returns whatever was read, so the caller's EXPECT shows the
    // partial content.
    std::string content;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        std::error_code ec;
        // The started program runs detached, so the file may not exist yet. The error_code
        // overload keeps exists from throwing.
        content = fs::exists(file, ec) ? testing::ReadFile(file) : std::string();
        // The file must end in a newline so that a file caught between being truncated and written
        // is not taken as the answer.
        if ((content.ends_with('\n') && (!done || done(content))) || std::chrono::steady_clock::now() >= deadline)
            return content;
    }
}

// Adds the owner's read, write and execute bits to those already set.
void MakeExecutable(const fs::path& file) {
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

// A Wine that writes who it is, its WINEPREFIX and its arguments into the home's "started".
fs::path RecordingWine(const FakeHome& home, const std::string& relative, const std::string& who) {
    // The script writes with >, so each run replaces the file. $* joins the arguments with spaces,
    // giving "<who> <prefix> <args>".
    auto wine = home.write(relative, "#!/bin/sh\necho \"" + who + " $WINEPREFIX $*\" > '" + home.at("started") + "'\n");
    MakeExecutable(wine);
    return wine;
}

TEST(ProgramStarterTest, StartsAProgramDetachedInTheFolderGivenAndLeavesNoZombie) {
    testing::TempDir dir;
    auto marker = dir.path() / "started";
    auto program = dir.write("cf/QQLogin.exe", "#!/bin/sh\necho \"started in $(pwd)\" > '" + marker.string() + "'\n");
    MakeExecutable(program);
    const Text folder = PathText((dir.path() / "cf").string());
    // The program is given in Windows form, with backslashes and different case (qqlogin.EXE for
    // QQLogin.exe), so start has to map it. The folder given becomes the working directory, as the
    // pwd the script writes shows.
    EXPECT_EQ(DetachedStarter(Environment::ForHome(dir.str())).start(folder + "\\qqlogin.EXE", folder),
              StartResult::Started);
    EXPECT_EQ(WaitForFile(marker), "started in " + fs::canonical(dir.path() / "cf").string() + "\n");
    // waitpid(-1, ..., WNOHANG) returns -1 only when this process has no child at all. A start
    // that left an unreaped child would fail here.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left to reap";
}

// Windows programs run through Wine in their own prefix. Each Wine here is a script that
// records who it is, the WINEPREFIX it got and its arguments.
struct WineCase {
    const char* name;
    // Adds prefixes, runner configs or environment overrides to the fresh home before the start.
    std::function<void(const FakeHome&, Environment&)> build;
    std::string program;   // below the home
    std::string expected;  // "<which wine> <WINEPREFIX below the home> <program below the home>"
};

TEST(ProgramStarterTest, WindowsProgramsRunInTheirPrefixWithItsWine) {
    // Writes a Lutris game config that points at Games/cf with the given wine version. "''" is an
    // empty YAML string, meaning no runner.
    auto lutrisGame = [](const FakeHome& h, const std::string& version) {
        h.prefix("Games/cf");
        h.write(".config/lutris/games/cf.yml", "game:\n  prefix: " + h.at("Games/cf") + "\nwine:\n  version: " + version + "\n");
    };
    // The cases fix the order in which a wine is chosen: $WINE first, then the game's recorded
    // Lutris or Bottles runner, then wine from PATH. A recorded runner that is missing falls back
    // to PATH. A Steam prefix runs with wine from PATH in that prefix, even though env.winePrefix
    // names another one.
    const WineCase cases[] = {
        {"a Lutris prefix without a runner: wine from PATH", [&](const FakeHome& h, Environment&) { lutrisGame(h, "''"); },
         "Games/cf/drive_c/CF/QQLogin.exe", "path-wine Games/cf Games/cf/drive_c/CF/QQLogin.exe"},
        {"the Lutris runner the game records",
         [&](const FakeHome& h, Environment&) {
             lutrisGame(h, "lutris-8");
             RecordingWine(h, ".local/share/lutris/runners/wine/lutris-8/bin/wine", "runner");
         },
         "Games/cf/drive_c/CF/QQLogin.exe", "runner Games/cf Games/cf/drive_c/CF/QQLogin.exe"},
        {"a recorded runner that is not there: wine from PATH", [&](const FakeHome& h, Environment&) { lutrisGame(h, "gone"); },
         "Games/cf/drive_c/CF/QQLogin.exe", "path-wine Games/cf Games/cf/drive_c/CF/QQLogin.exe"},
        {"$WINE over the runner",
         [&](const FakeHome& h, Environment& env) {
             lutrisGame(h, "lutris-8");
             RecordingWine(h, ".local/share/lutris/runners/wine/lutris-8/bin/wine", "runner");
             // Sets env.wine, which the expected "env-wine" shows is used ahead of the recorded
             // runner.
             env.wine = RecordingWine(h, "tools/my-wine", "env-wine").string();
         },
         "Games/cf/drive_c/CF/QQLogin.exe", "env-wine Games/cf Games/cf/drive_c/CF/QQLogin.exe"},
        {"a bottle's runner",
         [](const FakeHome& h, Environment&) {
             h.prefix(".local/share/bottles/bottles/CF");
             h.write(".local/share/bottles/bottles/CF/bottle.yml", "Runner: soda-7\n");
             RecordingWine(h, ".local/share/bottles/runners/soda-7/bin/wine", "bottles-runner");
         },
         ".local/share/bottles/bottles/CF/drive_c/QQLogin.exe",
         "bottles-runner .local/share/bottles/bottles/CF .local/share/bottles/bottles/CF/drive_c/QQLogin.exe"},
        {"a Steam prefix, whose Proton is not a wine",
         [](const FakeHome& h, Environment& env) {
             h.prefix(".local/share/Steam/steamapps/compatdata/7/pfx");
             h.prefix("own");
             env.winePrefix = h.at("own");
         },
         ".local/share/Steam/steamapps/compatdata/7/pfx/drive_c/QQLogin.exe",
         "path-wine .local/share/Steam/steamapps/compatdata/7/pfx .local/share/Steam/steamapps/compatdata/7/pfx/drive_c/QQLogin.exe"},
        {"outside every prefix: the own prefix", [](const FakeHome& h, Environment&) { h.prefix(".wine"); },
         "loose/QQLogin.exe", "path-wine .wine loose/QQLogin.exe"},
    };
    // Each case gets a fresh home with a PATH wine at bin/wine. The program file is never made
    // executable, so it can only run through a wine.
    for (const auto& c : cases) {
        FakeHome home;
        Environment env = home.environment();
        RecordingWine(home, "bin/wine", "path-wine");
        c.build(home, env);
        home.write(c.program, "MZ\x90\x00");
        // PATH is narrowed to the home's bin so "wine" finds the recording script, and it is
        // restored right after the start. getenv must not return null here.
        std::string path = std::getenv("PATH");
        setenv("PATH", home.at("bin").c_str(), 1);
        const fs::path program = home.at(c.program);
        EXPECT_EQ(DetachedStarter(env).start(PathText(program.string()), PathText(program.parent_path().string())),
                  StartResult::Started)
            << c.name;
        setenv("PATH", path.c_str(), 1);
        std::string expected = c.expected + "\n";
        // Puts "<home>/" after each space, turning the relative form into absolute paths. For
        // example "path-wine .wine loose/QQLogin.exe" becomes "path-wine <home>/.wine
        // <home>/loose/QQLogin.exe".
        for (size_t at = 0; (at = expected.find(' ', at)) != std::string::npos;) expected.insert(++at, home.str() + "/");
        EXPECT_EQ(WaitForFile(home.path() / "started"), expected) << c.name;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.name;
    }
}

// A program in a folder others can write to is refused outright. A runner under such a folder is
// passed over for wine from PATH. Both refusals are recorded in env.skipped.
TEST(ProgramStarterTest, ProgramsAndWinesOthersCanChangeAreNotStarted) {
    FakeHome home;
    Environment env = home.environment();
    auto marker = home.path() / "started";
    auto program = home.write("shared/QQLogin.exe", "#!/bin/sh\necho started > '" + marker.string() + "'\n");
    MakeExecutable(program);
    // 0777 lets any user write to shared.
    fs::permissions(home.path() / "shared", fs::perms(0777));
    EXPECT_EQ(DetachedStarter(env).start(PathText(program.string()), PathText(home.at("shared"))), StartResult::Refused);
    // A Lutris runner in a folder others can write to gives way to wine from PATH.
    home.prefix("Games/cf");
    home.write(".config/lutris/games/cf.yml", "game:\n  prefix: " + home.at("Games/cf") + "\nwine:\n  version: w\n");
    RecordingWine(home, ".local/share/lutris/runners/wine/w/bin/wine", "runner");
    // Only the runners folder above the runner is made writable, and the runner is still passed
    // over.
    fs::permissions(home.path() / ".local/share/lutris/runners", fs::perms(0777));
    RecordingWine(home, "bin/wine", "path-wine");
    home.write("Games/cf/drive_c/QQLogin.exe", "MZ");
    const std::string path = std::getenv("PATH");
    setenv("PATH", home.at("bin").c_str(), 1);
    // The result is not checked here: which wine recorded the start is what counts.
    DetachedStarter(env).start(PathText(home.at("Games/cf/drive_c/QQLogin.exe")), PathText(home.at("Games/cf/drive_c")));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(WaitForFile(marker), "path-wine " + home.at("Games/cf") + " " + home.at("Games/cf/drive_c/QQLogin.exe") + "\n");
    // Entries come in the order they were met: the refused program with its writable folder first,
    // then the runner.
    const std::vector<Skipped> skipped = env.skipped->list();
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0], (Skipped{program.string(), "writable", home.at("shared")}));
    EXPECT_EQ(skipped[1].reason, "writable");
}

TEST(ProgramStarterTest, WhatCannotBeStartedSaysWhy) {
    EXPECT_FALSE(SpawnDetached({"/nonexistent/program"}));
    testing::TempDir dir;
    // MakeExecutable is not called on this file, so it has no execute bit.
    dir.write("cf/script.exe", "#!/bin/sh\nexit 0\n");  // no execute permission
    fs::create_directories(dir.path() / "cf/folder.exe");
    // The pipe exists but is no regular file.
    ASSERT_EQ(mkfifo((dir.path() / "cf/pipe.exe").c_str(), 0600), 0);
    MakeExecutable(dir.write("cf/runs.exe", "#!/bin/sh\nexit 0\n"));
    const Text folder = PathText((dir.path() / "cf").string());
    const struct {
        const char* name;
        Text path, folder;
        StartResult expected;
    } cases[] = {
        {"no such file", "\\nonexistent\\QQLogin.exe", "\\nonexistent", StartResult::Missing},
        {"no such folder on the way", folder + "\\gone\\QQLogin.exe", folder, StartResult::Missing},
        {"not executable", folder + "\\script.exe", folder, StartResult::NotAProgram},
        {"a folder", folder + "\\folder.exe", folder, StartResult::NotAProgram},
        {"a named pipe", folder + "\\pipe.exe", folder, StartResult::NotAProgram},
        {"a working folder that is gone", folder + "\\runs.exe", folder + "\\gone", StartResult::Refused},
    };
    // A missing file or folder on the way gives Missing. A file that cannot run, a folder or a
    // pipe gives NotAProgram. A working folder that is gone gives Refused.
    for (const auto& c : cases)
        EXPECT_EQ(DetachedStarter(Environment::ForHome(dir.str())).start(c.path, c.folder), c.expected) << c.name;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// Only http and https addresses reach the opener, and the scheme's case does not matter. The
// opener is whichever xdg-open PATH finds.
TEST(ShellTest, OpensOnlyWebAddresses) {
    testing::TempDir dir;
    auto marker = dir.path() / "opened";
    // The fake opener appends with >>, so each address opened stays as one line.
    auto opener = dir.write("bin/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + marker.string() + "'\n");
    MakeExecutable(opener);
    std::string path = std::getenv("PATH");
    setenv("PATH", (dir.path() / "bin").c_str(), 1);
    XdgShell shell;
    // The refused list includes a scheme that only starts with "http", as well as file,
    // javascript, bare paths and the empty string.
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "C:\\a.exe", "httpx://a"})
        shell.open(refused);
    shell.open("HTTPS://example.test/a");
    shell.open("http://example.test/b");
    setenv("PATH", path.c_str(), 1);
    // Waits until both lines are there, since the two openers may finish in either order.
    const std::string opened = WaitForFile(marker, [](const std::string& lines) {
        return lines.find("/a\n") != std::string::npos && lines.find("/b\n") != std::string::npos;
    });
    EXPECT_NE(opened.find("HTTPS://example.test/a\n"), std::string::npos);
    EXPECT_NE(opened.find("http://example.test/b\n"), std::string::npos);
    // Exactly two lines, so none of the refused addresses reached the opener.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 2);
}

}  // namespace
}  // namespace zonvex::linux_platform
