// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Windows against the real functions: the all-or-nothing switch of
// several files, reading, existence, folders and the hidden attribute, and the steps a change
// made one step is built from (staging, moving into place, removing, listing, the lock).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "platform/windows/files.h"
#include "platform/windows/text_boundary.h"
#include "windows_test_support.h"

namespace zonvex::windows_platform {
namespace {

using testing::ReadFile;
using testing::TempFolder;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file's attributes as the tests compare them: Wine reports every file as to be archived.
DWORD AttributesOf(const fs::path& file) { return GetFileAttributesW(file.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE; }

// An installation under a Chinese folder name, with the three files a switch replaces.
struct Installation {
    Installation() {
        folder.write("穿越火线\\RUDE\\config\\dirserver.xml", "old dir");
        folder.write("穿越火线\\RUDE\\config\\VersionServerConfig.xml", "old versions");
        folder.write("穿越火线\\RUDE\\mmog_data.xml", "old data");
    }
    ReplaceResult Replace(const std::string& data = "new data") {
        const Text dir = folder.text("穿越火线\\RUDE");
        const FileContent contents[] = {{dir + "\\config\\dirserver.xml", "new dir"},
                                        {dir + "\\config\\VersionServerConfig.xml", "new versions"},
                                        {dir + "\\mmog_data.xml", data}};
        return Files().replaceAll(contents);
    }
    fs::path File(const Text& relative) const { return folder.at("穿越火线\\RUDE\\" + relative); }
    // Every file and folder with the files' bytes and attributes: a temporary file left
    // behind, or a folder made, would show here.
    std::map<std::wstring, std::string> Snapshot() const {
        std::map<std::wstring, std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
            const DWORD attributes = GetFileAttributesW(e.path().c_str());
            entries[e.path().wstring()] =
                (e.is_regular_file() ? ReadFile(e.path()) : "(folder)") + " " + std::to_string(attributes);
        }
        return entries;
    }
    TempFolder folder;
};

TEST(WindowsFilesTest, ReplacesEveryFileKeepingItsAttributes) {
    Installation i;
    SetFileAttributesW(i.File("mmog_data.xml").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(i.Replace());
    EXPECT_EQ(ReadFile(i.File("config\\dirserver.xml")), "new dir");
    EXPECT_EQ(ReadFile(i.File("config\\VersionServerConfig.xml")), "new versions");
    EXPECT_EQ(ReadFile(i.File("mmog_data.xml")), "new data");
    EXPECT_TRUE(GetFileAttributesW(i.File("mmog_data.xml").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(i.Snapshot().size(), 6u) << "three files in three folders, no temporary file left";
}

TEST(WindowsFilesTest, MissingFilesAreCreated) {
    Installation i;
    fs::remove(i.File("mmog_data.xml"));
    ASSERT_TRUE(i.Replace());
    EXPECT_EQ(ReadFile(i.File("mmog_data.xml")), "new data");
}

TEST(WindowsFilesTest, AnyFailureLeavesEveryFileAsItWasAndSaysWhy) {
    const struct {
        const char* name;
        std::function<void(Installation&)> arrange;
        Text file;  // below the installation's RUDE folder
        FileProblem problem;
    } cases[] = {
        {"read-only target", [](Installation& i) { SetFileAttributesW(i.File("mmog_data.xml").c_str(), FILE_ATTRIBUTE_READONLY); },
         "mmog_data.xml", FileProblem::ReadOnly},
        {"a folder where a file should be",
         [](Installation& i) {
             fs::remove(i.File("mmog_data.xml"));
             fs::create_directory(i.File("mmog_data.xml"));
         },
         "mmog_data.xml", FileProblem::Other},
        {"missing config folder", [](Installation& i) { fs::remove_all(i.File("config")); }, "config\\dirserver.xml",
         FileProblem::MissingFolder},
    };
    for (const auto& c : cases) {
        Installation i;
        c.arrange(i);
        const auto before = i.Snapshot();
        const ReplaceResult result = i.Replace();
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.failure->path, i.folder.text("穿越火线\\RUDE\\" + c.file)) << c.name;
        EXPECT_EQ(result.failure->problem, c.problem) << c.name;
        EXPECT_EQ(i.Snapshot(), before) << c.name;
    }
}

// The running client holds its files open and shares them with nobody.
TEST(WindowsFilesTest, AFileHeldByAnotherProgramLeavesEveryFileAsItWas) {
    Installation i;
    TempFolder elsewhere;
    const fs::path held = elsewhere.path() / L"held";
    testing::Child holder(testing::CopyHelper(elsewhere.path() / L"holder.exe"),
                          L"hold \"" + i.File("config\\VersionServerConfig.xml").wstring() + L"\" \"" + held.wstring() + L"\"");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(testing::WaitForFile(held));
    const auto before = i.Snapshot();
    const ReplaceResult result = i.Replace();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure->problem, FileProblem::InUse);
    EXPECT_EQ(i.Snapshot(), before);
}

TEST(WindowsFilesTest, ReadsWholeRegularFilesOnly) {
    TempFolder folder;
    const std::string bytes = std::string("a\0\xFF", 3) + std::string(200000, 'x');
    folder.write("游戏\\a.xml", bytes);
    folder.write("empty", "");
    Files files;
    EXPECT_EQ(files.read(folder.text("游戏\\a.xml")), bytes);
    EXPECT_EQ(files.read(folder.text("empty")), "");
    EXPECT_EQ(files.read(folder.text("游戏")), std::nullopt) << "a folder";
    EXPECT_EQ(files.read(folder.text("missing")), std::nullopt);
    EXPECT_EQ(files.read("\\\\.\\NUL"), std::nullopt) << "a device";
}

TEST(WindowsFilesTest, FilesBeyondTheReadLimitAreUnreadable) {
    TempFolder folder;
    const fs::path file = folder.at("big");
    std::ofstream(file, std::ios::binary).close();
    fs::resize_file(file, Files::kMaxRead + 1);
    EXPECT_EQ(Files().read(folder.text("big")), std::nullopt);
    fs::resize_file(file, Files::kMaxRead);
    EXPECT_EQ(Files().read(folder.text("big"))->size(), Files::kMaxRead);
}

TEST(WindowsFilesTest, ExistenceFoldersAndTheHiddenAttribute) {
    TempFolder folder;
    folder.write("穿越火线\\crossfire.exe", "MZ");
    fs::create_directories(folder.at("其他\\crossfire.exe"));
    Files files;
    EXPECT_TRUE(files.exists(folder.text("穿越火线\\crossfire.exe")));
    EXPECT_TRUE(files.exists(folder.text("穿越火线\\\\crossfire.exe"))) << "a doubled backslash is accepted";
    EXPECT_TRUE(files.exists(folder.text("穿越火线\\CROSSFIRE.EXE")));
    EXPECT_TRUE(files.exists(folder.text("其他\\crossfire.exe"))) << "a folder of that name counts";
    EXPECT_FALSE(files.exists(folder.text("无\\crossfire.exe")));
    EXPECT_TRUE(files.isFolder(folder.text("其他\\crossfire.exe")));
    EXPECT_FALSE(files.isFolder(folder.text("穿越火线\\crossfire.exe")));
    EXPECT_FALSE(files.isFolder(folder.text("无")));

    const Text file = folder.text("穿越火线\\crossfire.exe");
    SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_TRUE(files.setHidden(file));
    // Wine reports every file as to be archived, whatever was set.
    EXPECT_EQ(GetFileAttributesW(Wide(file).c_str()) & ~FILE_ATTRIBUTE_ARCHIVE, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_FALSE(files.setHidden(folder.text("无")));
}

// The staged file of a target below the installation's RUDE folder, as a step names it.
Text StagedOf(const Text& file) {
    const size_t name = file.find_last_of('\\') + 1;
    return file.substr(0, name) + "." + file.substr(name) + ".zonvex-new";
}

// The file opened and shared with nobody, as the running client holds its files, until the
// last copy goes.
std::shared_ptr<void> HeldWithoutSharing(const fs::path& file) {
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE) << file;
    return {held, CloseHandle};
}

TEST(WindowsFilesTest, StagesANewFileOnlyBesideATargetThatMayBeReplaced) {
    const struct {
        const char* name;
        // What it returns is kept until the file is staged.
        std::function<std::shared_ptr<void>(Installation&)> arrange;
        std::optional<FileProblem> problem;
        DWORD attributes = 0;  // when staged: the target's once moved into its place, archive aside
        Text file = "mmog_data.xml";  // below the installation's RUDE folder
    } cases[] = {
        {"a new target", [](Installation& i) { fs::remove(i.File("mmog_data.xml")); return nullptr; }, std::nullopt},
        {"a hidden target",
         [](Installation& i) {
             SetFileAttributesW(i.File("mmog_data.xml").c_str(), FILE_ATTRIBUTE_HIDDEN);
             return nullptr;
         },
         std::nullopt, FILE_ATTRIBUTE_HIDDEN},
        {"a read-only target",
         [](Installation& i) {
             SetFileAttributesW(i.File("mmog_data.xml").c_str(), FILE_ATTRIBUTE_READONLY);
             return nullptr;
         },
         FileProblem::ReadOnly},
        {"a folder where the target should be",
         [](Installation& i) {
             fs::remove(i.File("mmog_data.xml"));
             fs::create_directory(i.File("mmog_data.xml"));
             return nullptr;
         },
         FileProblem::Other},
        {"a missing folder", [](Installation& i) { fs::remove_all(i.File("config")); return nullptr; },
         FileProblem::MissingFolder, 0, "config\\dirserver.xml"},
        {"a target held open without sharing", [](Installation& i) { return HeldWithoutSharing(i.File("mmog_data.xml")); },
         FileProblem::InUse},
        {"a read-only, hidden staged file an earlier try left",
         [](Installation& i) {
             const fs::path leftover = i.folder.write("穿越火线\\RUDE\\.mmog_data.xml.zonvex-new", "leftover");
             SetFileAttributesW(leftover.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
             return nullptr;
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        Installation i;
        const std::shared_ptr<void> kept = c.arrange(i);
        const fs::path staged = i.File(StagedOf(c.file));
        const Text stagedText = i.folder.text("穿越火线\\RUDE\\" + StagedOf(c.file));
        const Text target = i.folder.text("穿越火线\\RUDE\\" + c.file);
        auto before = i.Snapshot();
        Files files;
        EXPECT_EQ(files.stage(stagedText, target, "new data"), c.problem) << c.name;
        auto after = i.Snapshot();
        if (!c.problem) {
            EXPECT_EQ(ReadFile(staged), "new data") << c.name;
            before.erase(staged.wstring());
            after.erase(staged.wstring());
        }
        EXPECT_EQ(after, before) << c.name << ": the target stays as it was, and a refused file leaves nothing";
        if (c.problem) continue;
        // Wine shows every file whose name starts with a dot as hidden, the staged one too:
        // its attributes are the target's once it is in the target's place.
        ASSERT_EQ(files.moveInto(stagedText, target), std::nullopt) << c.name;
        EXPECT_EQ(ReadFile(i.File(c.file)), "new data") << c.name;
        EXPECT_EQ(AttributesOf(i.File(c.file)), c.attributes) << c.name;
    }
}

TEST(WindowsFilesTest, MovesAFileIntoAnotherOnesPlace) {
    Installation i;
    i.folder.write("穿越火线\\RUDE\\.mmog_data.xml.zonvex-new", "new data");
    const Text from = i.folder.text("穿越火线\\RUDE\\.mmog_data.xml.zonvex-new");
    const Text to = i.folder.text("穿越火线\\RUDE\\mmog_data.xml");
    Files files;
    {
        // Windows denies the move as it denies a player without the rights: the player is
        // told the client holds the file, not to run the program as administrator.
        const std::shared_ptr<void> held = HeldWithoutSharing(i.File("mmog_data.xml"));
        const auto before = i.Snapshot();
        EXPECT_EQ(files.moveInto(from, to), FileProblem::InUse);
        EXPECT_EQ(i.Snapshot(), before);
    }
    ASSERT_EQ(files.moveInto(from, to), std::nullopt);
    EXPECT_EQ(ReadFile(i.File("mmog_data.xml")), "new data");
    EXPECT_FALSE(fs::exists(i.File(".mmog_data.xml.zonvex-new")));
    EXPECT_NE(files.moveInto(from, to), std::nullopt) << "nothing left to move";
    EXPECT_EQ(ReadFile(i.File("mmog_data.xml")), "new data");
}

TEST(WindowsFilesTest, RemoveSaysWhetherAFileOfThatNameIsLeft) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> arrange;
        bool removed;
    } cases[] = {
        {"a file", [](const fs::path& p) { std::ofstream(p) << "x"; }, true},
        {"a read-only, hidden file",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
         },
         true},
        {"no file", [](const fs::path&) {}, true},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        c.arrange(folder.at(".zonvex-journal"));
        EXPECT_EQ(Files().remove(folder.text(".zonvex-journal")), c.removed) << c.name;
        EXPECT_EQ(fs::exists(folder.at(".zonvex-journal")), !c.removed) << c.name;
    }
    TempFolder folder;
    EXPECT_TRUE(Files().remove(folder.text("无\\.zonvex-journal"))) << "in a missing folder";
}

TEST(WindowsFilesTest, ListsTheNamesOfTheFilesInAFolder) {
    TempFolder folder;
    folder.write("RUDE\\mmog_data.xml", "");
    SetFileAttributesW(folder.write("RUDE\\.mmog_data.xml.zonvex-new", "").c_str(), FILE_ATTRIBUTE_HIDDEN);
    folder.write("RUDE\\游戏.txt", "");
    folder.write("RUDE\\config\\dirserver.xml", "");
    std::ofstream(folder.at("RUDE") / L"Nguy\u1EC5n.txt") << "a name GBK cannot hold";
    Files files;
    std::vector<Text> names = files.fileNames(folder.text("RUDE"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<Text>{".mmog_data.xml.zonvex-new", Narrow(L"Nguy\u1EC5n.txt"), "mmog_data.xml", "游戏.txt"}));
    EXPECT_EQ(files.fileNames(folder.text("RUDE\\")).size(), 4u) << "a folder named with its separator";
    EXPECT_TRUE(files.fileNames(folder.text("无")).empty());
}

// An installation in a folder named in any language is found, read, and switched all
// together, as any other is. (A lone surrogate, which NTFS allows, has no place in the names
// of the Unix file system Wine keeps its drives on: the registry and the windows test it.)
TEST(WindowsFilesTest, EveryFolderNameTheSystemCanHoldIsReached) {
    const std::wstring names[] = {L"\x7A7F\x8D8A\x706B\x7EBF", L"Gr\xF6\xDF" L"e", L"\xAC8C\xC784", L"\U0001F3AE CF",
                                  L"Nguy\u1EC5n", L"\x0E20\x0E32\x0E29\x0E32"};
    TempFolder folder;
    auto write = [](const std::wstring& file, const std::string& bytes) {
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    };
    auto read = [](const std::wstring& file) {
        HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char buffer[64];
        DWORD n = 0;
        ::ReadFile(h, buffer, sizeof buffer, &n, nullptr);
        CloseHandle(h);
        return std::string(buffer, n);
    };
    for (const std::wstring& name : names) {
        const std::wstring install = folder.path().wstring() + L"\\" + name;
        ASSERT_TRUE(CreateDirectoryW(install.c_str(), nullptr) && CreateDirectoryW((install + L"\\RUDE").c_str(), nullptr))
            << GetLastError();
        write(install + L"\\crossfire.exe", "MZ");
        write(install + L"\\RUDE\\mmog_data.xml", "old");
        const Text dir = Narrow(install);
        EXPECT_EQ(Wide(dir), install);
        Files files;
        EXPECT_TRUE(files.exists(dir + "\\crossfire.exe"));
        EXPECT_EQ(files.read(dir + "\\RUDE\\mmog_data.xml"), "old");
        const FileContent contents[] = {{dir + "\\RUDE\\mmog_data.xml", "new"}};
        EXPECT_TRUE(files.replaceAll(contents));
        EXPECT_EQ(read(install + L"\\RUDE\\mmog_data.xml"), "new");
        DeleteFileW((install + L"\\RUDE\\mmog_data.xml").c_str());
        DeleteFileW((install + L"\\crossfire.exe").c_str());
        RemoveDirectoryW((install + L"\\RUDE").c_str());
        RemoveDirectoryW(install.c_str());
    }
}

TEST(WindowsFilesTest, ALockKeepsOthersWaitingUntilItGoes) {
    TempFolder folder;
    const Text path = folder.text(".zonvex-lock");
    Files files;
    LockResult first = files.lock(path, 0ms);
    ASSERT_TRUE(first.lock);
    EXPECT_EQ(AttributesOf(folder.at(".zonvex-lock")), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN)) << "made hidden";

    // Another handle, as another program would have: refused once its wait is over.
    auto start = std::chrono::steady_clock::now();
    LockResult second = files.lock(path, 300ms);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.busy);
    EXPECT_EQ(second.problem, std::nullopt);
    EXPECT_GE(waited, 300ms);

    // Released during a wait: the waiting one gets it then, not at the wait's end.
    std::thread releaser([&first] {
        std::this_thread::sleep_for(200ms);
        first.lock.reset();
    });
    start = std::chrono::steady_clock::now();
    LockResult third = files.lock(path, 20s);
    waited = std::chrono::steady_clock::now() - start;
    releaser.join();
    EXPECT_TRUE(third.lock);
    EXPECT_LT(waited, 10s);
    third.lock.reset();
    EXPECT_TRUE(files.lock(path, 0ms).lock) << "free again once the holder is gone";
    EXPECT_TRUE(fs::exists(folder.at(".zonvex-lock"))) << "the lock file stays";
}

TEST(WindowsFilesTest, ALockFileThatCannotBeMadeSaysWhy) {
    TempFolder folder;
    fs::create_directory(folder.at("folder"));
    folder.write("read-only", "");
    SetFileAttributesW(folder.at("read-only").c_str(), FILE_ATTRIBUTE_READONLY);
    const struct {
        Text file;
        FileProblem problem;
    } cases[] = {
        {"folder", FileProblem::Other},
        {"read-only", FileProblem::ReadOnly},
        {"无\\.zonvex-lock", FileProblem::MissingFolder},
    };
    for (const auto& c : cases) {
        const LockResult result = Files().lock(folder.text(c.file), 0ms);
        EXPECT_FALSE(result.lock) << c.file;
        EXPECT_FALSE(result.busy) << c.file;
        EXPECT_EQ(result.problem, c.problem) << c.file;
    }
    EXPECT_FALSE(fs::exists(folder.at("无"))) << "no folder is made";
}

}  // namespace
}  // namespace zonvex::windows_platform
