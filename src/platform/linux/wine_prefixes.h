// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wine prefixes a player has. Game managers give each game a prefix of its own and start
// it without exporting WINEPREFIX to the rest of the desktop, so besides $WINEPREFIX and
// ~/.wine the platform reads where the managers record theirs. A folder is a prefix when it
// holds drive_c/ and user.reg.
//
// Path texts of the program are mapped through one prefix, the "own" one ($WINEPREFIX, else
// ~/.wine). A path found in another prefix reaches the program in Wine's own form for a host
// path (Z:\home\...), so every later step (suffix removal, file access) works unchanged.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace zonvex::linux_platform {

// Something found on the machine that is not used, because another user put it there or
// could change it (see Untrusted).
struct Skipped {
    std::string path;     // host path of what was found
    std::string reason;   // "owner": it, or a folder above it, belongs to another user;
                          // "writable": another user can write to it or to a folder above it
    std::string culprit;  // the file or folder that is another's or open to others
    bool operator==(const Skipped&) const = default;
};

// Whether another user could have put a host path in place or could change it: nothing when
// the path, links resolved, belongs to the player or root, and so does every folder above
// it, and no one else can write to any of them. Write permission for the group counts as the
// player's own when the group is the player's private one (the player's primary group, with
// no other member), as on systems that give each user a group and a umask of 002. A folder
// with the sticky bit may be open to everyone (as /tmp is): others cannot remove or rename
// what lies in it. A file must not be writable by others at all. A path that does not
// exist is "missing". The rule ssh applies to its keys.
std::optional<Skipped> Untrusted(const std::string& hostPath, uid_t player);

// Why it is not used, as a message of the program (GBK): "不使用 <path>：<culprit> 属于另一个用户"
// or "不使用 <path>：另一个用户可以写入 <culprit>".
Text SkippedMessage(const Skipped& skipped);

// What was skipped while looking, each path once; written to standard error as it is met
// when asked to (the programs), kept silently otherwise (tests). Shared by every copy of
// an Environment.
class SkipReport {
public:
    explicit SkipReport(bool toStandardError) : toStandardError_(toStandardError) {}
    // Records `skipped` unless its path was recorded before; a missing path is not recorded.
    void add(const Skipped& skipped);
    std::vector<Skipped> list() const;

private:
    const bool toStandardError_;
    mutable std::mutex mutex_;
    std::vector<Skipped> list_;
};

// What the platform reads of its surroundings; tests pass fake homes.
struct Environment {
    std::string home;        // $HOME, else the player's home in the user database
    std::string winePrefix;  // $WINEPREFIX; empty when unset
    std::string wine;        // $WINE, the Wine to start Windows programs with; empty when unset
    // The XDG base folders, each from its variable when that holds an absolute path.
    std::string dataHome;    // $XDG_DATA_HOME, else <home>/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else <home>/.config
    std::string cacheHome;   // $XDG_CACHE_HOME, else <home>/.cache
    std::string stateHome;   // $XDG_STATE_HOME, else <home>/.local/state
    uid_t player = 0;        // whose prefixes, files and processes are used: this process's effective user
    std::shared_ptr<SkipReport> skipped;  // what was not used; never null

    // Untrusted(hostPath, player), recorded in `skipped` when it is not to be used.
    bool trusts(const std::string& hostPath) const;

    // This process's environment; what is skipped is said on standard error.
    static Environment Current();
    // A home with nothing else set; what is skipped is only recorded.
    static Environment ForHome(std::string home);
    // The prefix path texts are mapped through: winePrefix, else <home>/.wine.
    std::string ownPrefix() const;
};

struct WinePrefixEntry {
    std::string path;    // host path of the prefix folder
    std::string source;  // how it was found: "WINEPREFIX", "home" (~/.wine), "lutris", "bottles", "steam", "heroic", "playonlinux"
    std::string wine;    // the Wine the prefix's manager records for it (host path of a wine executable), empty when none
};

// True when the folder holds drive_c/ and user.reg.
bool IsWinePrefix(const std::string& folder);

// Every Wine prefix the platform knows, in search order, each folder once (however it is
// reached): $WINEPREFIX, ~/.wine, Lutris, Bottles, Steam, Heroic, PlayOnLinux. A manager's
// file that is damaged or cannot be read is skipped; so are a manager's file and a prefix
// (its user.reg) that are not the player's (Environment::trusts), e.g. another user's
// prefix in a Steam library on a shared disk.
std::vector<WinePrefixEntry> KnownWinePrefixes(const Environment& environment);

// The nearest folder above a host path that is a prefix; empty when there is none.
std::string PrefixHolding(const std::string& hostPath);

// A host path as a path text of the program, mapped through `ownPrefix`: a path on one of
// its drives (other than the one that is "/") in that drive's form ("C:\users\..."), any
// other in Wine's form for a host path ("Z:\home\...").
Text WindowsPathText(const std::string& hostPath, const std::string& ownPrefix);

// One registry value as each prefix holds it.
struct RegistryValueFound {
    WinePrefixEntry prefix;
    std::string value;  // as that prefix holds it (UTF-8), an expandable one expanded with the prefix's variables
    Text path;          // as the program is given it: unchanged from the own prefix, else a drive path in host form
};
// The string value under HKEY_CURRENT_USER in every known prefix that holds it, in search
// order. An expandable value may come twice from one prefix: expanded as a 64-bit program
// would, then with the 32-bit folders its 32-bit installer meant.
std::vector<RegistryValueFound> FindRegistryValues(const Environment& environment, const Text& key, const Text& value);

// One running Windows program.
struct RunningProgramFound {
    unsigned long id = 0;
    std::string image;   // host path of the executable Wine mapped into the process
    std::string prefix;  // WINEPREFIX in its environment, else ~/.wine; when its environment
                         // cannot be read, the prefix holding the image (empty when none)
    Text path;           // the image as the program is given it (WindowsPathText)
};
// Every Wine process of the player under `procRoot` whose image has the file name `exeName`
// (ASCII letters compared without regard to case; every Wine process when empty), by
// ascending id. A process that cannot be read, or runs as another user, is skipped.
std::vector<RunningProgramFound> FindRunningPrograms(const Environment& environment, const Text& exeName,
                                                     const std::string& procRoot = "/proc");

// The managers' own files, read here for KnownWinePrefixes and exposed for tests and fuzzing.
// Each gives nothing (or nothing more) for a file that is damaged or not of the expected shape.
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

// The Windows executable a Wine process runs, from its /proc maps: the mapped file named
// *.exe whose name starts with the process's short name (Wine names the process after its
// image; the kernel keeps 15 bytes of it), else the first mapped *.exe. Nothing when none.
std::optional<std::string> WineImageFromMaps(std::string_view maps, std::string_view shortName);

}  // namespace zonvex::linux_platform
