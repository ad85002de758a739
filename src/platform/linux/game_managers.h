// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The managers' own files, read for KnownWinePrefixes and exposed for tests and fuzzing.
// Each gives nothing (or nothing more) for a file that is damaged or not of the expected shape.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zonvex::linux_platform {

struct ManagedPrefix {
    std::string prefix;  // as written in the file
    std::string wine;    // Lutris: the runner version; Bottles: the runner; Heroic: the wine executable
    bool operator==(const ManagedPrefix&) const = default;
};
// A Lutris game file: game.prefix and wine.version.
std::optional<ManagedPrefix> ParseLutrisGame(std::string_view yaml);
// A bottle.yml: its Runner (prefix empty: a bottle is the folder holding the file).
std::optional<ManagedPrefix> ParseBottle(std::string_view yaml);
// Bottles' data.yml: custom_bottles_path, when set.
std::optional<std::string> ParseBottlesCustomPath(std::string_view yaml);
// Steam's libraryfolders.vdf: the path of every library it lists.
std::vector<std::string> ParseSteamLibraryFolders(std::string_view vdf);
// A Heroic GamesConfig file: each game's winePrefix (with /pfx for a Proton game) and the
// wine executable it records (none for Proton, which is no wine executable).
std::vector<ManagedPrefix> ParseHeroicGamesConfig(std::string_view json);

}  // namespace zonvex::linux_platform
