// SPDX-License-Identifier: GPL-3.0-or-later
// zonvexctl: switches a client installation from the command line, without windows.
#include <iostream>

#include "ctl/installations.h"
#include "ctl/zonvexctl.h"
#include "platform/linux/curl_http.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/shell_and_starter.h"

int main(int argc, char** argv) {
    using namespace zonvex;
    using namespace zonvex::linux_platform;
    // The environment is read once. Every lambda below captures it by reference, so all lookups
    // share its prefixes and its skipped list, and they run only when a command calls them.
    const Environment environment = Environment::Current();
    Files files(environment.ownPrefix());
    CurlHttp http;
    DetachedStarter starter(environment);
    // The fields are given in ControlServices' declaration order. The installation search, the
    // skipped list, the trust check and the folder guess are deferred as lambdas.
    ControlServices services{files,
                             http,
                             starter,
                             [&] { return InstallationsSeen(ClientSightings(environment), files, environment); },
                             [&] { return SkippedWhileLooking(environment); },
                             [&](const Text& folder) { return UntrustedFolder(folder, environment); },
                             {ZONVEX_VERSIONS_PAGE_URL, ZONVEX_BULLETIN_PAGE_URL},
                             environment.stateHome + "/zonvex/zonvexctl.log",
                             [&](const Text& folder) { return GuessFolder(folder, environment); },
                             PathText(environment.dataHome + "/zonvex")};
    // The program name argv[0] is dropped.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // RunZonvexctl's result is the process exit status.
    return RunZonvexctl(args, services, std::cout, std::cerr);
}
