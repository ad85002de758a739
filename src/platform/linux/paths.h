// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows paths on Linux, the way Wine lays them out: a path text of the program mapped to a
// host path in a Wine prefix and back, and the program's own folder.
#include <string>

#include "text/text.h"

namespace zonvex::linux_platform {

// Maps a Windows path text to a host path. Both "\" and "/" separate; "X:" is
// <prefix>/dosdevices/x: ("Z:" is "/" when the prefix has no such link); a path starting
// with a separator starts at "/"; anything else is relative to the current directory. A
// component that does not exist as written matches the entry whose name is equal to it
// ignoring ASCII case. Names are texts in the program and UTF-8 on the host, whatever bytes
// they hold (TextToUtf8), so a folder named in any language or encoding is reached.
std::string HostPath(const Text& windowsPath, const std::string& winePrefix);
// A host path as a path text of the program, every byte kept (Utf8ToText).
Text PathText(const std::string& hostPath);
// The real path, resolving as much of it as exists; the path itself when even that fails.
std::string Canonical(const std::string& hostPath);
// The directory that holds the running executable, as a host path.
std::string ProgramDirectory();
// Makes that directory the current one; where it cannot be entered, the process stays
// where it was started.
void EnterProgramDirectory();

}  // namespace zonvex::linux_platform
