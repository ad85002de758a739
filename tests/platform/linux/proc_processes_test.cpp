// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/linux/environment.h"
#include "platform/linux/paths.h"
#include "platform/linux/processes.h"
#include "support/fake_home.h"
#include "support/utf8.h"

namespace zonvex::linux_platform {
namespace {

namespace fs = std::filesystem;
using testing::U8;
using namespace std::string_literals;

// Builds one /proc/<pid>/maps line: fixed address, permission, offset, device and inode fields,
// then the file. The file may hold spaces or end in " (deleted)".
std::string MapsLine(const std::string& file) { return "7f0000000000-7f0000001000 r--p 00000000 08:01 1234567    " + file + "\n"; }

TEST(WineImageFromMapsTest, TheMappedWindowsExecutable) {
    const std::string ntdll = MapsLine("/usr/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so");
    // Each case gives the maps text, the process's short name as comm holds it, and the image
    // expected, or nullopt for none.
    const struct {
        const char* name;
        std::string maps, shortName;
        std::optional<std::string> expected;
    } cases[] = {
        {"a client under Wine", ntdll + MapsLine("/home/me/Games/cf/drive_c/CF/rude/Client.exe") + "7ffe-7fff rw-p 0 00:00 0 [stack]\n",
         "Client.exe", "/home/me/Games/cf/drive_c/CF/rude/Client.exe"},
        {"spaces in the name", MapsLine("/p/drive_c/Program Files/A B.EXE"), "A B.EXE", "/p/drive_c/Program Files/A B.EXE"},
        {"the image named like the process, not the first .exe",
         MapsLine("/usr/lib/wine/x86_64-windows/ntoskrnl.exe") + MapsLine("/usr/lib/wine/x86_64-windows/winedevice.exe"),
         "winedevice.exe", "/usr/lib/wine/x86_64-windows/winedevice.exe"},
        {"the kernel keeps 15 bytes of the name", MapsLine("/a/x.exe") + MapsLine("/a/averylongclientname.exe"),
         "averylongclient", "/a/averylongclientname.exe"},
        {"else the first .exe", MapsLine("/a/one.exe") + MapsLine("/a/two.exe"), "wine64", "/a/one.exe"},
        {"a deleted file is no image", MapsLine("/a/old.exe (deleted)"), "old.exe", std::nullopt},
        {"no .exe: not a Wine process", ntdll + MapsLine("/usr/bin/bash"), "bash", std::nullopt},
        {"lines without a file", "00400000-00452000 r-xp 00000000 08:02 173521\n7ffe-7fff rw-p 0 00:00 0 [heap]\n", "",
         std::nullopt},
        {"broken lines", "x\n\n   \n1 2 3 4 5\n1 2 3 4 5 \n1 2 3 4 5 relative.exe\n", "", std::nullopt},
        {"empty", "", "", std::nullopt},
    };
    // The cases pin down these rules. The .exe whose file name matches the short name wins. The
    // short name is compared with only the first 15 bytes of the file name: "averylongclient" is
    // exactly 15 and matches averylongclientname.exe. With no match, the first .exe mapped is
    // taken. Deleted files, lines with no absolute path and maps with no .exe at all give nullopt.
    for (const auto& c : cases) EXPECT_EQ(WineImageFromMaps(c.maps, c.shortName), c.expected) << c.name;
}

// A small /proc beside a home with prefixes: Wine processes show their image in maps, and
// their command line is whatever they were started with.
class ProcTest : public ::testing::Test {
protected:
    // Two prefixes are made: own (~/.wine) and foreign (Games/cf), each with a Client.exe. A fake
    // /proc then holds the processes the tests below look at.
    void SetUp() override {
        own = home.prefix(".wine").string();
        foreign = home.prefix("Games/cf").string();
        ownClient = home.write(".wine/drive_c/CF/rude/Client.exe", "MZ").string();
        foreignClient = home.write("Games/cf/drive_c/Program Files/穿越火线/rude/Client.exe", "MZ").string();
        std::string ntdll = MapsLine("/usr/lib/wine/ntdll.so");

        // environ entries are separated by NUL bytes. The "s literals keep the embedded \0s, which
        // a plain char literal would cut off.
        process(10, "Client.exe", ntdll + MapsLine(foreignClient), "Client.exe\0"s, "A=1\0WINEPREFIX="s + foreign + '\0');
        // WINEPREFIX is present but empty here; RunningProgramsWithTheirPrefixes expects ~/.wine
        // for it.
        process(11, "Client.exe", MapsLine(ownClient), "C:\\CF\\rude\\Client.exe\0"s, "HOME=/home/me\0WINEPREFIX=\0"s);
        // comm is lower case and no environ is written, so the prefix has to come from where the
        // image lies.
        process(12, "client.exe", MapsLine(foreignClient));  // no environment to read
        // ntoskrnl.exe is mapped first, so only the match on the short name picks winedevice.exe.
        process(13, "winedevice.exe", MapsLine("/usr/lib/wine/ntoskrnl.exe") + MapsLine("/usr/lib/wine/winedevice.exe"));
        // The image lies outside both prefixes, under a name outside GBK.
        process(14, "Client.exe", MapsLine(home.at(U8(u8"Games/🎮/Client.exe"))));
        // Only a .so is mapped, so this is not a Wine process. The exe link is what modulePath
        // reports for it.
        process(9, "bash", ntdll, "/usr/bin/bash\0"s);
        fs::create_symlink("/usr/bin/bash", proc.path() / "9/exe");
        // A kernel thread: the maps file is empty.
        process(200, "kworker/0:1", "");  // a kernel thread: nothing mapped, no exe
        // Only comm is written, with no maps file, like a process whose maps cannot be read.
        proc.write("300/comm", "Client.exe\n");  // another user's: its maps cannot be read
        // Neither directory name is a process id, so snapshot must skip both.
        proc.write("abc/maps", "x");
        proc.mkdir("self");
    }

    // comm gets the kernel's trailing newline. environ is written only when it is given, so a
    // process with no environ file can be tested.
    void process(int id, const std::string& comm, const std::string& maps, const std::string& cmdline = {},
                 std::optional<std::string> environ = std::nullopt) {
        std::string dir = std::to_string(id);
        proc.write(dir + "/comm", comm + "\n");
        proc.write(dir + "/maps", maps);
        proc.write(dir + "/cmdline", cmdline);
        if (environ) proc.write(dir + "/environ", *environ);
    }

    testing::FakeHome home;
    testing::TempDir proc;
    std::string own, foreign, ownClient, foreignClient;
};

// Processes are listed in numeric id order: 9 comes first and 200 last, which string order would
// not give. Process 300 has no maps and is left out, as are abc and self. exeName is the image's
// file name when one is found (12's comm is client.exe but it shows as Client.exe), and otherwise
// comm (bash, kworker/0:1).
TEST_F(ProcTest, SnapshotNamesProcessesByTheirImage) {
    auto snapshot = ProcProcesses(own, proc.str()).snapshot();
    ASSERT_TRUE(snapshot);
    std::vector<std::pair<unsigned long, Text>> got;
    for (const auto& e : *snapshot) got.emplace_back(e.id, e.exeName);
    std::vector<std::pair<unsigned long, Text>> expected = {{9, "bash"},           {10, "Client.exe"},
                                                            {11, "Client.exe"},    {12, "Client.exe"},
                                                            {13, "winedevice.exe"}, {14, "Client.exe"},
                                                            {200, "kworker/0:1"}};
    EXPECT_EQ(got, expected);
}

// An image inside the own prefix keeps its drive form, C:\... Any other image is given as Z: plus
// its host path with backslashes. A process that is not Wine gives its exe link target.
TEST_F(ProcTest, ModulePathsInTheOwnPrefixKeepTheirDriveElseHostForm) {
    ProcProcesses processes(own, proc.str());
    // Builds the expected Z: form of the foreign client.
    Text foreignForm = "Z:" + PathText(foreignClient);
    std::replace(foreignForm.begin(), foreignForm.end(), '/', '\\');
    EXPECT_EQ(processes.modulePath(10), foreignForm) << "started with a relative command line";
    EXPECT_EQ(processes.modulePath(11), "C:\\CF\\rude\\Client.exe");
    EXPECT_EQ(processes.modulePath(12), foreignForm) << "no environment to read";
    std::string outsideGbk = "Z:" + home.at(U8(u8"Games/🎮/Client.exe"));
    std::replace(outsideGbk.begin(), outsideGbk.end(), '/', '\\');
    // Compared as UTF-8, since the Text form of an emoji is not readable here.
    EXPECT_EQ(TextToUtf8(processes.modulePath(14).value_or("")), outsideGbk) << "a name outside GBK, kept";
    EXPECT_EQ(processes.modulePath(9), "/usr/bin/bash");
    EXPECT_EQ(processes.modulePath(200), std::nullopt) << "modules unreadable";
    EXPECT_EQ(processes.modulePath(300), std::nullopt) << "another user's";
    EXPECT_EQ(processes.modulePath(12345), std::nullopt) << "the process has gone";
}

// The name matches regardless of case: CLIENT.EXE finds both Client.exe and client.exe. Process 13
// is left out because its name differs. Results come in id order.
TEST_F(ProcTest, RunningProgramsWithTheirPrefixes) {
    std::vector<std::string> got;
    for (const auto& found : FindRunningPrograms(home.environment(), "CLIENT.EXE", proc.str()))
        got.push_back(std::to_string(found.id) + " " + found.image + " " + found.prefix);
    std::vector<std::string> expected = {
        "10 " + foreignClient + " " + foreign,             // its environment's WINEPREFIX
        "11 " + ownClient + " " + home.at(".wine"),         // no WINEPREFIX: ~/.wine
        "12 " + foreignClient + " " + foreign,             // environment unreadable: the prefix holding it
        "14 " + home.at(U8(u8"Games/🎮/Client.exe")) + " ",  // ... and none holds it
    };
    EXPECT_EQ(got, expected);
    // An empty name matches every Wine process: 10 to 14 make five. bash and the kernel thread
    // have no .exe image.
    EXPECT_EQ(FindRunningPrograms(home.environment(), "", proc.str()).size(), 5u) << "every Wine process";
}

TEST_F(ProcTest, OnlyThePlayersOwnProcessesAreSeen) {
    // As another player, none of these is the player's.
    Environment other = home.environment();
    // An id one above the test's own belongs to a user who owns nothing in the fake /proc.
    other.player = geteuid() + 1;
    EXPECT_TRUE(FindRunningPrograms(other, "", proc.str()).empty());
    // The tree exists, so snapshot gives an empty list rather than nullopt.
    EXPECT_EQ(ProcProcesses(own, proc.str(), other.player).snapshot()->size(), 0u);
    EXPECT_EQ(ProcProcesses(own, proc.str(), other.player).modulePath(10), std::nullopt);
    // Root's processes are not the player's either; a process of another user is skipped.
    if (geteuid() == 0) {
        ASSERT_EQ(chown((proc.path() / "10").c_str(), 65534, 65534), 0);
        std::vector<unsigned long> ids;
        for (const auto& found : FindRunningPrograms(home.environment(), "Client.exe", proc.str())) ids.push_back(found.id);
        EXPECT_EQ(ids, (std::vector<unsigned long>{11, 12, 14}));
        EXPECT_EQ(ProcProcesses(own, proc.str()).modulePath(10), std::nullopt);
    }
}

// A missing /proc root gives no snapshot at all, which differs from an empty one.
TEST(ProcProcessesTest, NoProcTreeIsNoSnapshot) {
    EXPECT_EQ(ProcProcesses("/nonexistent", "/nonexistent/proc").snapshot(), std::nullopt);
}

// With no proc root given, the real /proc is read. The test binary must appear there under its own
// id with comm platform_test.
TEST(ProcProcessesTest, TheRealProcListsThisProcess) {
    auto snapshot = ProcProcesses("/nonexistent").snapshot();
    ASSERT_TRUE(snapshot);
    bool found = false;
    for (const auto& e : *snapshot) found |= e.id == static_cast<unsigned long>(getpid()) && e.exeName == "platform_test";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zonvex::linux_platform
