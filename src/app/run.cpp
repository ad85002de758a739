// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run.h"

#include "app/bindings.h"
#include "app/layouts.h"
#include "installation/installation.h"
#include "platform/interface/host.h"

namespace zonvex {

int RunZonvex(int argc, char** argv, const std::function<void(Program&)>& started) {
    // Null until the Program exists; the dispatch closure captures it by reference, which lets
    // Program be built from host.ui() and host.platform() after the Host that takes the closure.
    Program* program = nullptr;
    Host host(
        argc, argv, Layouts(),
        [&program](Window w, std::string_view control, Event e) { Dispatch(*program, w, control, e); },
        InstallationNamedBy);
    Program instance{host.ui(), host.platform(), {ZONVEX_VERSIONS_PAGE_URL, ZONVEX_BULLETIN_PAGE_URL}, {}};
    program = &instance;

    host.ui().open(Window::Start);
    // Runs before the event loop starts.
    if (started) started(instance);
    return host.run();
}

}  // namespace zonvex
