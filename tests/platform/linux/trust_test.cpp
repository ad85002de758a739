// SPDX-License-Identifier: GPL-3.0-or-later
// Whose files the platform uses: the rule, on real folders. Giving a file away takes root
// (which the test command is); as another user those cases are skipped.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/linux/trust.h"
#include "support/temp_dir.h"

namespace zonvex::linux_platform {
namespace {

namespace fs = std::filesystem;

// Used as both the user ID and the group ID when giving files away.
constexpr uid_t kOther = 65534;  // nobody

// lchown changes a link itself rather than what it leads to; a failed ASSERT ends only this
// helper.
void GiveAway(const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), kOther, kOther), 0) << path; }

TEST(UntrustedTest, OwnersAndWhoElseCanWrite) {
    // expected is empty for a trusted file, and otherwise holds the reason and the culprit's path
    // below the temp folder. needsRoot cases are skipped when the runner is not root.
    struct Case {
        const char* name;
        std::function<void(const testing::TempDir&)> arrange;
        std::optional<std::pair<std::string, std::string>> expected;  // reason, culprit below the folder
        bool needsRoot = false;
    } cases[] = {
        {"the player's file in the player's folders", [](const testing::TempDir&) {}, std::nullopt},
        {"a file others can write to", [](const testing::TempDir& d) { fs::permissions(d.path() / "a/b/file", fs::perms(0646)); },
         std::pair{"writable", "a/b/file"}},
        {"a folder above others can write to", [](const testing::TempDir& d) { fs::permissions(d.path() / "a", fs::perms(0777)); },
         std::pair{"writable", "a"}},
        {"unless it has the sticky bit", [](const testing::TempDir& d) { fs::permissions(d.path() / "a", fs::perms(01777)); },
         std::nullopt},
        {"a link is judged by where it leads",
         [](const testing::TempDir& d) {
             // The folder the link leads into is opened to all, while the link itself sits in the
             // runner's own temp folder, so the culprit expected is a/b.
             fs::permissions(d.path() / "a/b", fs::perms(0777));
             fs::create_symlink(d.path() / "a/b/file", d.path() / "file");
         },
         std::pair{"writable", "a/b"}},
        {"another user's file", [](const testing::TempDir& d) { GiveAway(d.path() / "a/b/file"); },
         std::pair{"owner", "a/b/file"}, true},
        {"another user's folder above", [](const testing::TempDir& d) { GiveAway(d.path() / "a"); }, std::pair{"owner", "a"},
         true},
        {"a group that is not the player's own may not write",
         [](const testing::TempDir& d) {
             ASSERT_EQ(chown((d.path() / "a").c_str(), geteuid(), kOther), 0);
             fs::permissions(d.path() / "a", fs::perms(0775));
         },
         std::pair{"writable", "a"}, true},
        {"the player's private group may (a umask of 002)",
         [](const testing::TempDir& d) {
             // gr_mem is a null-terminated list, so a non-null first entry means the primary group
             // lists another member and is not private.
             if (*getgrgid(getpwuid(geteuid())->pw_gid)->gr_mem) GTEST_SKIP() << "the primary group has other members";
             ASSERT_EQ(chown((d.path() / "a").c_str(), geteuid(), getpwuid(geteuid())->pw_gid), 0);
             fs::permissions(d.path() / "a", fs::perms(0775));
             fs::permissions(d.path() / "a/b/file", fs::perms(0664));
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue;
        testing::TempDir dir;
        dir.write("a/b/file", "x");
        c.arrange(dir);
        // When the case made a top-level link, that link is the path asked about; otherwise it is
        // a/b/file.
        const std::string file = fs::exists(dir.path() / "file") && fs::is_symlink(dir.path() / "file")
                                     ? dir.str() + "/file"
                                     : dir.str() + "/a/b/file";
        const std::optional<Skipped> got = Untrusted(file, geteuid());
        if (!c.expected) {
            EXPECT_EQ(got, std::nullopt);
        } else {
            // Skipped holds the path asked about, the reason, and the culprit as an absolute path;
            // for example, <dir>/a for the writable folder above.
            EXPECT_EQ(got, (Skipped{file, c.expected->first, dir.str() + "/" + c.expected->second}));
        }
    }
}

TEST(UntrustedTest, RootsFilesAreTrustedAndAMissingPathIsSaidSo) {
    EXPECT_EQ(Untrusted("/usr/bin", kOther), std::nullopt) << "root's, for any player";
    EXPECT_EQ(Untrusted("/tmp", kOther), std::nullopt) << "open to all, but sticky";
    EXPECT_EQ(Untrusted("/nonexistent/x", geteuid())->reason, "missing");
    testing::TempDir dir;
    if (geteuid() != 0) {
        // For a non-root runner the temp folder is its own, so asking about another user ID
        // reports "owner". Root's own files count as trusted for any player, as the /usr/bin check
        // shows.
        EXPECT_EQ(Untrusted(dir.str(), geteuid() + 1)->reason, "owner") << "the player is who is asked about";
    }
}

TEST(SkipReportTest, EachPathOnceAndNothingMissing) {
    SkipReport report(false);
    // Only the first entry for each path is kept, in the order added. The second entry for /a and
    // the "missing" one for /b are left out.
    report.add({"/a", "owner", "/a"});
    report.add({"/a", "writable", "/"});
    report.add({"/b", "missing", "/b"});
    report.add({"/c", "writable", "/"});
    EXPECT_EQ(report.list(), (std::vector<Skipped>{{"/a", "owner", "/a"}, {"/c", "writable", "/"}}));
}

}  // namespace
}  // namespace zonvex::linux_platform
