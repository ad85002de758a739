// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a screen reader runs, as Windows says.
#include <windows.h>

namespace zonvex::windows_platform {

// What the system's parameters are asked through: SystemParametersInfoW, or a stand-in of a
// test.
using SystemParameters = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);

// SPI_GETSCREENREADER, which screen readers set while they run; false when the system does
// not answer. Safe to call from any thread.
bool ScreenReaderRunning(SystemParameters ask = &SystemParametersInfoW);

}  // namespace zonvex::windows_platform
