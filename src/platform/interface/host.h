// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform the program really runs on: its services, its window system and its event
// loop, set up for this process. One implementation per system (Linux with Qt, Windows with
// Win32); tests use fakes instead.
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "platform/interface/platform.h"
#include "platform/interface/window_system.h"

namespace zonvex {

// The installation folder a value of the client's registry entry names, if it names one:
// the code above the platform knows what an installation is, and the registry prefers such
// a value (on Linux, of the player's prefixes; on Windows, of the ways to expand it).
using InstallationNamed = std::function<std::optional<Text>(const FileSystem& files, const Text& registryValue)>;

class Host {
public:
    // Sets up the window system (and COM on Windows) for this thread and makes the
    // program's own folder the current one; windows are built from `layouts` and report
    // their events to `dispatch`.
    Host(int& argc, char** argv, std::span<const WindowLayout> layouts, Dispatcher dispatch,
         InstallationNamed installationNamed);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Platform& platform();
    WindowSystem& ui();
    // Runs the event loop until the last window of the program is gone; the exit status.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zonvex
