// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zonvexctl: Zonvex's main job without windows, for scripts and game managers.
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ctl/installations.h"
#include "program/program.h"

namespace zonvex {

// What the commands run against. Paths are mapped by `files` as the windowed program maps
// them (through the own Wine prefix).
struct ControlServices {
    FileSystem& files;
    Http& http;
    ProgramStarter& starter;
    // Every installation that can be seen, the first being the one taken when no folder is given.
    std::function<std::vector<Installation>()> findInstallations;
    // What was not used while looking (other users' prefixes, files and folders).
    std::function<std::vector<linux_platform::Skipped>()> skipped;
    // Why a folder given on the command line is not the player's to use; nothing when it is.
    std::function<std::optional<linux_platform::Skipped>(const Text& folder)> untrusted;
    PageAddresses pages;
    std::string logFile;  // every switch appends one line to it (AppendToPrivateLog)
    // What a folder given that holds no installation may have meant (GuessFolder); none: nothing.
    std::function<FolderGuess(const Text& folder)> guessFolder = {};
    // Where the player's own client files are kept before a switch first replaces them
    // (client_config/kept_files.h).
    Text dataFolder = {};
};

// Runs one command line (without the program's name). Results go to `out` (UTF-8 text, or
// one JSON object with --json), messages in Chinese to `err` (UTF-8); the exit status
// (ctl/outcomes.h: kExitStatuses). Values
// in text are shown with their control characters escaped (Printable), so that no page or
// folder name can send the terminal escape sequences or split a line.
int RunZonvexctl(std::span<const std::string> args, ControlServices& services, std::ostream& out, std::ostream& err);

}  // namespace zonvex
