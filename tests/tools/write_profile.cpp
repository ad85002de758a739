// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a zone profile's client files, with a stamped version, into an installation:
//   zonvex_write_profile FOLDER PROFILE VERSION    (PROFILE: 1, 2, 3 or live)
// Used by the demo to make its sample installation.
#include <cstdio>
#include <string>

#include "client_config/switching.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/wine_prefixes.h"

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
    return WriteZoneFiles(files, folder, zone, Utf8ToGbk(argv[3])) ? 0 : 1;
}
