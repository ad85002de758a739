// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/screen_reader.h"

namespace zonvex::windows_platform {

// The flag is read into a BOOL; true only when the call succeeds and the flag is set.
bool ScreenReaderRunning(SystemParameters ask) {
    BOOL running = FALSE;
    return ask(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

}  // namespace zonvex::windows_platform
