// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/linux/files.h"
#include "support/temp_dir.h"

namespace zonvex::linux_platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// An installation in a prefix of its own, with the three files a switch replaces together.
struct Installation {
    // Every case starts from this layout: a dosdevices/c: link giving the prefix a C: drive at
    // drive_c, and the three files holding "old ..." text, so a snapshot taken before a switch
    // shows the old bytes.
    Installation() {
        prefix.mkdir("dosdevices");
        fs::create_directory_symlink("../drive_c", prefix.path() / "dosdevices/c:");
        prefix.write("drive_c/cf/RUDE/config/dirserver.xml", "old dir");
        prefix.write("drive_c/cf/RUDE/config/VersionServerConfig.xml", "old versions");
        prefix.write("drive_c/cf/RUDE/mmog_data.xml", "old data");
    }
    // The default 3000 bytes make mmog_data.xml, listed last, the largest file. Under a 1000-byte
    // FileSizeLimit its write stops part-way, while "new dir" and "new versions" fit.
    ReplaceResult Replace(const std::string& data = std::string(3000, 'd')) {
        // The paths are in Windows form and rest on the C: link. The cases whose trouble is the
        // config folder expect its first file, dirserver.xml, to be the one reported.
        const FileContent contents[] = {{"C:\\cf\\RUDE\\config\\dirserver.xml", "new dir"},
                                        {"C:\\cf\\RUDE\\config\\VersionServerConfig.xml", "new versions"},
                                        {"C:\\cf\\RUDE\\mmog_data.xml", data}};
        return Files(prefix.str()).replaceAll(contents);
    }
    fs::path File(const std::string& relative) const { return prefix.path() / "drive_c/cf/RUDE" / relative; }
    // A relative target is read from the config folder. "kept.xml" names config/kept.xml, and
    // "../../../elsewhere/kept.xml" climbs out of config, RUDE and cf to reach
    // drive_c/elsewhere/kept.xml.
    void LinkDirServerTo(const fs::path& target) const {
        // The regular file goes first because create_symlink fails when its name already exists.
        fs::remove(File("config/dirserver.xml"));
        fs::create_symlink(target, File("config/dirserver.xml"));
    }
    // Every file and folder below drive_c with the files' bytes: a temporary file left
    // behind, or a folder made, would show here.
    std::map<std::string, std::string> Snapshot() const {
        // Keys are full paths in a sorted map, so two snapshots compare equal only when the same
        // entries hold the same bytes. Anything that is not a regular file, including a link that
        // leads nowhere, is recorded as "(folder)", while a link to a file shows its target's
        // bytes.
        std::map<std::string, std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(prefix.path() / "drive_c"))
            entries[e.path().string()] = e.is_regular_file() ? ReadFile(e.path()) : "(folder)";
        return entries;
    }
    testing::TempDir prefix;
};

TEST(ReplaceAllTest, ReplacesEveryFileKeepingItsPermissions) {
    Installation i;
    // Gives the old file a mode of its own, which the new file must carry.
    fs::permissions(i.File("mmog_data.xml"), fs::perms(0640));
    ASSERT_TRUE(i.Replace("new data"));
    EXPECT_EQ(ReadFile(i.File("config/dirserver.xml")), "new dir");
    EXPECT_EQ(ReadFile(i.File("config/VersionServerConfig.xml")), "new versions");
    EXPECT_EQ(ReadFile(i.File("mmog_data.xml")), "new data");
    EXPECT_EQ(fs::status(i.File("mmog_data.xml")).permissions(), fs::perms(0640));
    // The six are the cf, RUDE and config folders and the three files; a temporary file left next
    // to any of them would make seven.
    EXPECT_EQ(i.Snapshot().size(), 6u) << "three files in three folders, no temporary file left";
}

TEST(ReplaceAllTest, MissingFilesAreCreatedWithTheUsualPermissions) {
    Installation i;
    fs::remove(i.File("mmog_data.xml"));
    // With the mask at 022 the new file is expected at 0644, which is 0666 less the masked bits.
    // The old mask is put back at once so the rest of the process keeps its own.
    mode_t old = umask(022);
    ASSERT_TRUE(i.Replace("new data"));
    umask(old);
    EXPECT_EQ(ReadFile(i.File("mmog_data.xml")), "new data");
    EXPECT_EQ(fs::status(i.File("mmog_data.xml")).permissions(), fs::perms(0644));
}

// What a file of the installation is before a switch replaces it, and what the switch
// leaves: links are replaced themselves, never written through; set-user-ID and
// set-group-ID never survive.
TEST(ReplaceAllTest, LinksAndSpecialBitsOfTheReplacedFiles) {
    // Each case reshapes dirserver.xml and gives the mode expected of the new file: 0644 wherever
    // it was a link, and 0755 for a file at 06755, where the two special bits drop and the rest
    // stays.
    struct Case {
        const char* name;
        std::function<void(Installation&)> arrange;
        fs::perms mode;  // of the new dirserver.xml
    } cases[] = {
        {"a link into the installation",
         [](Installation& i) {
             i.prefix.write("drive_c/cf/RUDE/config/kept.xml", "kept");
             i.LinkDirServerTo("kept.xml");
         },
         fs::perms(0644)},
        {"a link out of the installation",
         [](Installation& i) {
             i.prefix.write("drive_c/elsewhere/kept.xml", "kept");
             i.LinkDirServerTo("../../../elsewhere/kept.xml");
         },
         fs::perms(0644)},
        {"a link to a read-only file",
         [](Installation& i) {
             // write returns the path it made, so this makes the link's target read-only. The
             // switch must still succeed, since it replaces the link rather than writing to the
             // target.
             fs::permissions(i.prefix.write("drive_c/elsewhere/kept.xml", "kept"), fs::perms(0444));
             i.LinkDirServerTo(i.prefix.path() / "drive_c/elsewhere/kept.xml");
         },
         fs::perms(0644)},
        {"a link that leads nowhere", [](Installation& i) { i.LinkDirServerTo("/nonexistent/dirserver.xml"); },
         fs::perms(0644)},
        {"set-user-ID and set-group-ID",
         [](Installation& i) { fs::permissions(i.File("config/dirserver.xml"), fs::perms(06755)); }, fs::perms(0755)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation i;
        c.arrange(i);
        // Taken after arrange, so it includes every kept.xml the case made, wherever it lies.
        const std::map<std::string, std::string> before = i.Snapshot();
        const mode_t mask = umask(022);
        ASSERT_TRUE(i.Replace());
        umask(mask);
        EXPECT_FALSE(fs::is_symlink(i.File("config/dirserver.xml")));
        EXPECT_EQ(ReadFile(i.File("config/dirserver.xml")), "new dir");
        EXPECT_EQ(fs::status(i.File("config/dirserver.xml")).permissions(), c.mode);
        // Whatever a link pointed at is as it was.
        for (const auto& [path, bytes] : before) {
            if (path.ends_with("kept.xml")) {
                EXPECT_EQ(ReadFile(path), "kept") << path;
            }
        }
        // The dangling link's target must not have been created by writing through the link.
        EXPECT_FALSE(fs::exists("/nonexistent/dirserver.xml"));
    }
}

// A file-size limit makes the last, largest file fail half-way through its write.
struct FileSizeLimit {
    // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process, so the signal
    // is ignored first and the oversize write stops short or fails instead. Only the soft limit is
    // lowered; the hard limit is kept from the saved copy.
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    rlimit saved{};
};

// Says which file failed and why.
void ExpectFailure(const ReplaceResult& result, const Text& path, FileProblem problem, const char* name) {
    // A failed ASSERT returns from this helper only, so failure is read only when the result
    // reports a failure, and the calling test goes on to its snapshot check.
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.failure->path, path) << name;
    EXPECT_EQ(result.failure->problem, problem) << name;
}

// Each case compares whole snapshots, so a failure at the third file must also leave the first
// two, which would have been written fine, with their old bytes and no temporary file.
TEST(ReplaceAllTest, AnyFailureLeavesEveryFileAsItWasAndSaysWhy) {
    const Text dirServer = "C:\\cf\\RUDE\\config\\dirserver.xml", versionData = "C:\\cf\\RUDE\\mmog_data.xml";
    struct Case {
        const char* name;
        std::function<void(Installation&)> arrange;
        Text path;
        FileProblem problem;
    } cases[] = {
        {"read-only target (even for root)", [](Installation& i) { fs::permissions(i.File("mmog_data.xml"), fs::perms(0444)); },
         versionData, FileProblem::ReadOnly},
        {"a folder where a file should be",
         [](Installation& i) {
             fs::remove(i.File("mmog_data.xml"));
             fs::create_directory(i.File("mmog_data.xml"));
         },
         versionData, FileProblem::Other},
        {"missing config folder", [](Installation& i) { fs::remove_all(i.File("config")); }, dirServer,
         FileProblem::MissingFolder},
        {"a folder others can write to",
         [](Installation& i) { fs::permissions(i.File("config"), fs::perms(0777)); }, dirServer, FileProblem::NoPermission},
        {"a folder above that others can write to",
         [](Installation& i) { fs::permissions(i.prefix.path() / "drive_c", fs::perms(0777)); }, dirServer,
         FileProblem::NoPermission},
    };
    for (const Case& c : cases) {
        Installation i;
        c.arrange(i);
        auto before = i.Snapshot();
        ExpectFailure(i.Replace(), c.path, c.problem, c.name);
        EXPECT_EQ(i.Snapshot(), before) << c.name;
    }
    // Root passes mode checks, so for root the folder is given to another user instead of losing
    // its write bit.
    if (geteuid() == 0) {  // only root can give a folder away
        Installation i;
        // User and group 65534 are not root's, so the config folder belongs to someone else.
        ASSERT_EQ(chown(i.File("config").c_str(), 65534, 65534), 0);
        auto before = i.Snapshot();
        ExpectFailure(i.Replace(), dirServer, FileProblem::NoPermission, "a folder of another user");
        EXPECT_EQ(i.Snapshot(), before) << "a folder of another user";
    } else {  // and only others than root are kept out of a folder without write permission
        Installation i;
        fs::permissions(i.File("config"), fs::perms(0555));
        auto before = i.Snapshot();
        ExpectFailure(i.Replace(), dirServer, FileProblem::NoPermission, "a folder the player may not write");
        EXPECT_EQ(i.Snapshot(), before);
        fs::permissions(i.File("config"), fs::perms(0755));
    }
    Installation i;
    auto before = i.Snapshot();
    {
        // The limit lives only in this block, so the snapshot after it reads the files with the
        // limits restored.
        FileSizeLimit limit(1000);
        ExpectFailure(i.Replace(std::string(3000, 'd')), versionData, FileProblem::Other, "write cut short");
    }
    EXPECT_EQ(i.Snapshot(), before) << "write cut short";
}

}  // namespace
}  // namespace zonvex::linux_platform
