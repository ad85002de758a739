// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zonvexctl: Zonvex's main job without windows, for scripts and game managers.
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "program/program.h"

namespace zonvex {

// A client installation that can be seen.
struct Installation {
    Text folder;         // as the program takes it: a Windows path, or a host path
    std::string prefix;  // the Wine prefix it was found in
    std::string source;  // how: "registry" or "running"
};

// What a folder given on the command line that holds no installation may have meant.
struct FolderGuess {
    std::optional<Text> folder;  // the installation to take in its place
    Text note;                   // what to tell the player of it (GBK); empty when nothing
};

// Something found that is not used because it is not the player's: another user put it
// there or could change it.
struct SkippedPath {
    std::string path;     // host path of what was found
    std::string reason;   // "owner": it, or a folder above it, belongs to another user;
                          // "writable": another user can write to it or to a folder above it
    std::string culprit;  // the file or folder that is another's or open to others
    Text message;         // why it is not used, as a message of the program (GBK)
};

// What the commands run against. Paths are mapped by `files` as the windowed program maps
// them (through the own Wine prefix).
struct ControlServices {
    FileSystem& files;
    Http& http;
    ProgramStarter& starter;
    // Every installation that can be seen, the first being the one taken when no folder is given.
    std::function<std::vector<Installation>()> findInstallations;
    // What was not used while looking (other users' prefixes, files and folders).
    std::function<std::vector<SkippedPath>()> skipped;
    // Why a folder given on the command line is not the player's to use; nothing when it is.
    std::function<std::optional<SkippedPath>(const Text& folder)> untrusted;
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
