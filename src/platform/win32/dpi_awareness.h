// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program tells Windows that it draws for the display's DPI itself, rather than be
// stretched into a blur: for each display where the system can (a laptop at 150 % beside a
// monitor at 100 %), else for the whole screen.
#include <windows.h>

namespace zonvex::win32 {

enum class DpiAwareness {
    PerMonitorV2,  // Windows 10 1703 and later: each window at its display's DPI, WM_DPICHANGED on a move
    SystemAware,   // older systems: the system's DPI
    Unchanged,     // the system refused both (it was set before, by a manifest or a test)
};

// The calls that tell it: the system's own, or a test's stand-ins.
struct DpiAwarenessCalls {
    BOOL(WINAPI* setContext)(DPI_AWARENESS_CONTEXT);  // SetProcessDpiAwarenessContext, where there is one
    BOOL(WINAPI* setSystemAware)();                   // SetProcessDPIAware
};
DpiAwarenessCalls SystemDpiAwarenessCalls();

// Tells it, once, before the first window: per monitor (version 2) where the system has it,
// else system-aware.
DpiAwareness BecomeDpiAware(const DpiAwarenessCalls& calls = SystemDpiAwarenessCalls());

}  // namespace zonvex::win32
