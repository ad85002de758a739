// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts as Qt's strings and back, for the Qt window system and its controls.
#include "text/text.h"

class QString;

namespace zonvex::qt {

// Through UTF-16, unit for unit: a byte of a name that is not UTF-8 is a lone surrogate in a
// QString, which Qt draws as a replacement mark and an edit box keeps as it is.
QString ToQString(const Text& text);
Text FromQString(const QString& text);

}  // namespace zonvex::qt
