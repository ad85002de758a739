// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/installation.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace zonvex {
namespace {

// The fake disk has crossfire.exe only under C:\CF, so only that folder counts: the readme's
// folder and the empty path are both rejected.
TEST(InstallationTest, AFolderIsAnInstallationWhenItHoldsTheMainExecutable) {
    testing::FakeFiles files;
    files.files[PathKey("C:\\CF\\crossfire.exe")] = "MZ";
    files.files[PathKey("D:\\other\\readme.txt")] = "";
    EXPECT_TRUE(IsInstallation(files, "C:\\CF"));
    // Lookups go through PathKey, so "c:/cf" finds the file stored under "C:\CF" despite the
    // different case and slashes.
    EXPECT_TRUE(IsInstallation(files, "c:/cf")) << "as the system compares names";
    EXPECT_FALSE(IsInstallation(files, "D:\\other"));
    EXPECT_FALSE(IsInstallation(files, ""));
}

// A registry value may name the client image below the folder or the folder itself. Either form
// gives the folder, but only while the main executable is still in it.
TEST(InstallationTest, ARegistryValueNamesTheInstallationItsFolderIs) {
    testing::FakeFiles files;
    files.files[PathKey("C:\\CF\\crossfire.exe")] = "MZ";
    EXPECT_EQ(InstallationNamedBy(files, "C:\\CF\\rude\\Client.exe"), "C:\\CF");
    EXPECT_EQ(InstallationNamedBy(files, "C:\\CF"), "C:\\CF") << "a value naming the folder itself";
    EXPECT_EQ(InstallationNamedBy(files, "D:\\Old\\rude\\Client.exe"), std::nullopt) << "an installation since removed";
    EXPECT_EQ(InstallationNamedBy(files, ""), std::nullopt);
}

// Each image gives its folder in two forms, bare or ending in its separator. "rude\Client.exe" is
// stripped whatever its case, and a value without it comes back unchanged in both forms.
TEST(InstallationTest, TheFolderOfARunningClientsImage) {
    const struct {
        Text image, bare, keepingTheSeparator;
    } cases[] = {
        {"C:\\CF\\rude\\Client.exe", "C:\\CF", "C:\\CF\\"},
        {"C:\\CF\\RUDE\\CLIENT.EXE", "C:\\CF", "C:\\CF\\"},
        {"C:\\CF", "C:\\CF", "C:\\CF"},  // a value that names the folder itself
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfClientImage(c.image), c.bare) << c.image;
        EXPECT_EQ(FolderOfClientImage(c.image, FolderEnd::KeepSeparator), c.keepingTheSeparator) << c.image;
    }
}

// PathKey folds case, slash direction, doubled separators and a trailing separator. So
// "C:\\Games\CF\" and "c:/games/cf" share a key, while "CF2" stays apart.
TEST(InstallationTest, PathsNamingTheSameFolderHaveOneKey) {
    const struct {
        Text a, b;
        bool same;
    } cases[] = {
        {"C:\\Games\\CF", "c:/games/cf", true},
        {"C:\\Games\\CF", "C:\\\\Games\\CF\\", true},
        {"/home/p/cf", "/home/p/cf/", true},
        {"C:\\Games\\CF", "C:\\Games\\CF2", false},
        {"C:\\穿越火线", "C:\\穿越火线\\", true},
        {"\\", "/", true},  // the root keeps its separator
    };
    for (const auto& c : cases) EXPECT_EQ(PathKey(c.a) == PathKey(c.b), c.same) << c.a << " vs " << c.b;
    // The root alone keeps its separator rather than folding to an empty key.
    EXPECT_EQ(PathKey("\\"), "\\");
}

}  // namespace
}  // namespace zonvex
