// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a zone profile's client files, with a stamped version, into a folder:
//   zonvex_write_profile FOLDER PROFILE VERSION    (PROFILE: 1, 2, 3 or live)
// Used by the demo to make its sample installation, and by tests for the files they expect.
#include <cstdio>
#include <string>
#include <vector>

#include "client_config/switching.h"
#include "platform/linux/environment.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"

using namespace zonvex;

int main(int argc, char** argv) {
    const std::string names[] = {"1", "2", "3", "live"};
    int index = -1;
    for (int i = 0; argc == 4 && i < 4; ++i)
        if (argv[2] == names[i]) index = i;
    if (index < 0) {
        std::fprintf(stderr, "usage: %s FOLDER 1|2|3|live VERSION\n", argv[0]);
        return 2;
    }
    const Text folder = linux_platform::PathText(argv[1]);
    const ZoneProfile zone = kZoneProfiles[index];
    linux_platform::Files files(linux_platform::Environment::Current().ownPrefix());
    // The files alone, into any folder (an installation, or one of expected files).
    std::vector<FileContent> contents;
    const std::array<Replacement, 3> zoneFiles = ZoneFiles(zone, Utf8ToText(argv[3]));
    for (const Replacement& file : zoneFiles) contents.push_back({folder + Text(file.suffix), *file.bytes});
    return files.replaceAll(contents) ? 0 : 1;
}
