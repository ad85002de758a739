// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures (platform/window_common/pictures.h) as Qt takes them.
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace zonvex::qt {

// The custom 32 x 32 colour mouse pointer, hot spot at (1, 1).
QCursor CustomPointer();
// The 90 x 22 picture of the button that opens the chat group's join page, with the one drawn
// twice as large that Qt takes on scaled displays.
QIcon GroupJoinPicture();

}  // namespace zonvex::qt
