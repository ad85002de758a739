// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/dpi_awareness.h"

namespace zonvex::win32 {

DpiAwarenessCalls SystemDpiAwarenessCalls() {
    // Windows 7 and 8 lack it: looked up rather than imported, so the program starts there.
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    return {reinterpret_cast<SetContext>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))),
            &SetProcessDPIAware};
}

DpiAwareness BecomeDpiAware(const DpiAwarenessCalls& calls) {
    if (calls.setContext && calls.setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return DpiAwareness::PerMonitorV2;
    if (calls.setSystemAware && calls.setSystemAware()) return DpiAwareness::SystemAware;
    return DpiAwareness::Unchanged;
}

}  // namespace zonvex::win32
