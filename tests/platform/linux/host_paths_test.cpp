// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace zonvex::linux_platform {
namespace {

using testing::TempDir;
using testing::U8;
namespace fs = std::filesystem;

// Builds a Wine-style prefix in a temporary folder. drive_c holds the game folder, with RUDE upper
// case and config lower case, so the case tests have something to match against. dosdevices/c: is
// a link to drive_c, the way Wine keeps its drive letters.
class HostPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix.mkdir("drive_c/Games/穿越火线/RUDE/config");
        prefix.write("drive_c/Games/穿越火线/crossfire.exe", "");
        prefix.mkdir("dosdevices");
        // The link target is relative, so it resolves from dosdevices wherever TempDir puts the
        // prefix. HostPath returns paths through dosdevices/c:, not through drive_c, as the first
        // test checks.
        fs::create_directory_symlink("../drive_c", prefix.path() / "dosdevices/c:");
    }
    // Goes through Files rooted at this prefix, so each check maps the path the same way HostPath
    // does.
    bool Exists(const Text& path) { return Files(prefix.str()).exists(path); }
    TempDir prefix;
};

// A drive path maps to <prefix>/dosdevices/<letter in lower case>: and may use either separator. A
// letter with no entry in dosdevices does not exist.
TEST_F(HostPathTest, DriveLettersGoThroughThePrefix) {
    EXPECT_EQ(HostPath("C:\\Games", prefix.str()), prefix.str() + "/dosdevices/c:/Games");
    EXPECT_TRUE(Exists("C:\\Games\\穿越火线\\crossfire.exe"));
    EXPECT_TRUE(Exists("c:/Games/穿越火线/crossfire.exe"));
    EXPECT_TRUE(Exists("C:\\Games\\穿越火线\\\\crossfire.exe")) << "a doubled separator after a trailing one";
    EXPECT_FALSE(Exists("D:\\Games\\穿越火线\\crossfire.exe")) << "no such drive in the prefix";
}

// Each component is matched against the names on disk, and the disk's spelling comes back: GAMES
// becomes Games and rude becomes RUDE.
TEST_F(HostPathTest, ComponentsMatchIgnoringAsciiCase) {
    EXPECT_EQ(HostPath("C:\\GAMES\\穿越火线\\rude\\CONFIG", prefix.str()),
              prefix.str() + U8(u8"/dosdevices/c:/Games/穿越火线/RUDE/config"));
    EXPECT_TRUE(Exists("C:\\games\\穿越火线\\CrossFire.EXE"));
    // A component that is only the start of a name on disk matches nothing.
    EXPECT_FALSE(Exists("C:\\Games\\穿越火\\crossfire.exe"));
}

// A path with no drive letter that starts at a separator, and a Z: path, are both taken from the
// file system root. Separators may be mixed within one path.
TEST_F(HostPathTest, AbsoluteAndZDrivePathsStartAtTheRoot) {
    Text host = PathText(prefix.str());
    EXPECT_TRUE(Exists(host + "/drive_c/Games/穿越火线\\crossfire.exe"));
    EXPECT_TRUE(Exists("Z:" + host + "\\drive_c\\Games\\穿越火线\\crossfire.exe"));
    // A rooted path that does not exist still maps, with its separators turned to slashes.
    EXPECT_EQ(HostPath("\\crossfire.exe", prefix.str()), "/crossfire.exe");
}

// current_path is process-wide, so it is restored at the end. EXPECT failures do not leave the
// test early, so the restore always runs.
TEST_F(HostPathTest, RelativePathsStartAtTheCurrentDirectory) {
    auto previous = fs::current_path();
    fs::current_path(prefix.path() / "drive_c");
    EXPECT_TRUE(Exists("games\\穿越火线\\crossfire.exe"));
    // An empty path maps to the current directory itself.
    EXPECT_EQ(HostPath("", prefix.str()), ".");
    fs::current_path(previous);
}

TEST_F(HostPathTest, FilesReadAndWriteThroughMappedPaths) {
    Files files(prefix.str());
    const FileContent content[] = {{"C:\\Games\\穿越火线\\rude\\CONFIG\\dirserver.xml", "abc"}};
    // The write is given rude\CONFIG but lands in the existing RUDE/config folder. Reading the
    // file back by its on-disk name below proves it.
    EXPECT_TRUE(files.replaceAll(content));
    EXPECT_EQ(testing::ReadFile(prefix.path() / fs::u8path(U8(u8"drive_c/Games/穿越火线/RUDE/config/dirserver.xml"))), "abc");
    EXPECT_EQ(files.read("C:\\Games\\穿越火线\\RUDE\\config\\dirserver.xml"), "abc");
    EXPECT_FALSE(files.read("C:\\Games")) << "a folder is not a file";
    EXPECT_TRUE(files.exists("C:\\Games")) << "but it exists";
}

// PathText turns the disk's UTF-8 bytes into the program's Text, and the comparison is against
// that Text as given.
TEST(HostPathNames, NamesAreGb18030InTheProgramAndUtf8OnDisk) {
    EXPECT_EQ(PathText(U8(u8"/home/玩家/穿越火线")), Text("/home/玩家/穿越火线"));
    EXPECT_EQ(PathText("/home/\xF0\x9F\x8E\xAE"), "/home/\x94\x39\xC1\x32") << "a name outside GBK";
    EXPECT_EQ(HostPath("\\tmp\\\xFF", "/nonexistent"), "/tmp/?") << "a text's byte that starts no GB18030 code";
}

// Folder names in any language, and names in another encoding than UTF-8, reach the disk
// unchanged through the program's texts: as a Linux path, as a drive path and in Wine's form
// of a host path (Z:\...), and read from the disk as a path text and back.
TEST_F(HostPathTest, EveryNameTheSystemCanHoldIsReached) {
    const struct {
        const char* what;
        std::string name;  // as the disk holds it
    } names[] = {
        {"Chinese", U8(u8"穿越火线")},
        {"German", U8(u8"Größe")},
        {"Korean", U8(u8"게임")},
        {"an emoji", U8(u8"🎮 games")},
        {"Latin-1, not UTF-8", "Gr\xF6\xDF" "e"},
        {"GBK, not UTF-8", "\xD3\xCE\xCF\xB7"},
        {"a cut-off character", "a\xE4\xBD"},
        {"an encoded surrogate", "\xED\xB3\xBF"},
        {"a private-use character GB18030 has no code for", "\xEE\xA0\x96"},
    };
    // For each name the folder and an executable are created on disk. The name must then survive
    // the round trip from disk to Text and back, and be reached in host, Z: and C: form.
    for (const auto& n : names) {
        const fs::path folder = prefix.path() / "drive_c" / n.name;
        fs::create_directories(folder);
        std::ofstream(folder / "crossfire.exe").put('x');
        // The round trip must give back the exact bytes, even for names that are not valid UTF-8,
        // so a name read from disk can be used again to open it.
        const Text text = PathText(folder.string());
        EXPECT_EQ(TextToUtf8(text), folder.string()) << n.what;
        EXPECT_EQ(HostPath(text, prefix.str()), folder.string()) << n.what;
        EXPECT_TRUE(Exists(text + "\\crossfire.exe")) << n.what;
        EXPECT_TRUE(Exists("Z:" + text + "\\crossfire.exe")) << n.what;
        // The C: form is built from the disk bytes with Utf8ToText and reaches the folder through
        // the dosdevices link.
        EXPECT_TRUE(Exists("C:\\" + Utf8ToText(n.name) + "\\crossfire.exe")) << n.what;
        EXPECT_EQ(Files(prefix.str()).fileNames(text), std::vector<Text>{"crossfire.exe"}) << n.what;
    }
}

}  // namespace
}  // namespace zonvex::linux_platform
