// SPDX-License-Identifier: GPL-3.0-or-later
// The client files, compared with the files of record in tests/client_config/zone_files/:
// what an installation holds after a switch to each zone with version 1.0.331.601, byte for
// byte (line ends, tabs and blanks, GBK), and the version-data template.
#include "client_config/zone_profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client_config/stamp.h"
#include "client_config/switching.h"
#include "zone_files.h"

namespace zonvex {
namespace {

const std::string kFixtureVersion = "1.0.331.601";

std::string_view FileOfRecord(std::string_view path) {
    for (const EmbeddedFile& file : kZoneFiles)
        if (file.path == path) return file.bytes;
    ADD_FAILURE() << "no file of record " << path;
    return {};
}

// A switch writes each zone's three files as they are on record.
TEST(ZoneProfilesTest, EachZonesFilesAreTheFilesOfRecord) {
    for (ZoneProfile zone : kZoneProfiles) {
        for (const Replacement& file : ZoneFiles(zone, kFixtureVersion)) {
            std::string path = std::string(NameOf(zone).key) + std::string(file.suffix);  // the suffix starts with "\\"
            std::replace(path.begin(), path.end(), '\\', '/');
            ASSERT_TRUE(file.bytes) << path;
            EXPECT_EQ(*file.bytes, FileOfRecord(path)) << path;
        }
    }
    EXPECT_EQ(kVersionDataTemplate, FileOfRecord("mmog_data_template.xml"));
}

TEST(ZoneProfilesTest, FirstDirectoryServerIsOnLineFourAndTheFirstHost) {
    const std::string_view hosts[] = {kTestZone1Host, kTestZone2Host1, kTestZone3Host, kLiveHost1};
    for (ZoneProfile zone : kZoneProfiles) {
        std::string_view file = FilesOf(zone).dirServer;
        size_t line4 = 0;
        for (int i = 0; i < 3; ++i) line4 = file.find("\r\n", line4) + 2;
        std::string host = "host=\"" + std::string(hosts[static_cast<int>(zone)]) + "\"";
        EXPECT_EQ(file.find("host=\""), file.find(host, line4));
        EXPECT_NE(FilesOf(zone).versionServer.find(host), std::string_view::npos) << "same first host";
    }
}

// The stamp a switch gives the template: the saved layout of the file of record, whatever
// the version.
std::string Stamped(const std::string& escapedVersion) {
    std::string out(FileOfRecord("test1/RUDE/mmog_data.xml"));
    for (const std::string name : {"Version", "resv1"}) {
        const std::string was = "<" + name + ">" + kFixtureVersion + "</" + name + ">";
        const size_t at = out.find(was);
        if (at == std::string::npos) {
            ADD_FAILURE() << name << " is not on record";
            continue;
        }
        out.replace(at, was.size(),
                    escapedVersion.empty() ? "<" + name + "/>" : "<" + name + ">" + escapedVersion + "</" + name + ">");
    }
    return out;
}

TEST(ZoneProfilesTest, StampingTheTemplate) {
    const struct {
        Text version;
        std::string escaped;
        Text readBack;  // loading trims an element's text at both ends
    } cases[] = {{"1.0.2.30", "1.0.2.30", "1.0.2.30"},
                 {"", "", ""},
                 {"a&b<c>'\"", "a&amp;b&lt;c&gt;&apos;&quot;", "a&b<c>'\""},
                 {" 1.0 .2\t", " 1.0 .2\t", "1.0 .2"}};  // stamped as given, blanks and all
    for (const auto& [version, escaped, readBack] : cases) {
        VersionDataDocument doc;
        ASSERT_TRUE(doc.load(kVersionDataTemplate));
        StampVersion(doc, version);
        EXPECT_EQ(doc.save(), Stamped(escaped)) << version;
        EXPECT_EQ(StampedVersionData(version), Stamped(escaped));
        // Stamping the stamped file again leaves only the second version.
        ASSERT_TRUE(doc.load(*doc.save()));
        EXPECT_EQ(doc.getText(kVersionElementPath), readBack);
        StampVersion(doc, "9");
        EXPECT_EQ(doc.save(), Stamped("9"));
    }
}

}  // namespace
}  // namespace zonvex
