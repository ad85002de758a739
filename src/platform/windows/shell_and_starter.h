// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening links and starting programs on Windows.
#include "platform/interface/platform.h"

namespace zonvex::windows_platform {

// Opens http and https addresses with the shell's "open"; anything else is not opened.
class ShellOpen final : public Shell {
public:
    void open(const Text& target) override;
};

// Starts a program by its full path, in a normal window, and waits at most 1000 ms for it
// to be ready for input. The path is the application name as well as the quoted command
// line, so "C:\Program Files\..." can never start "C:\Program.exe" instead.
class CreateProcessStarter final : public ProgramStarter {
public:
    StartResult start(const Text& path, const Text& folder) override;
};

}  // namespace zonvex::windows_platform
