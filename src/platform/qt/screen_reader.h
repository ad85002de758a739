// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a screen reader runs in the player's desktop session, as AT-SPI says.

namespace zonvex::qt {

// The accessibility bus's ScreenReaderEnabled (org.a11y.Status on org.a11y.Bus), which a
// screen reader such as Orca sets while it runs; asked on the session bus within a second,
// without starting the accessibility bus when it does not run (no screen reader then).
// False when there is no session bus or no answer. Safe to call from any thread.
bool ScreenReaderRunning();

}  // namespace zonvex::qt
