// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "platform/linux/wine_prefixes.h"
#include "platform/linux/game_managers.h"
#include "platform/linux/paths.h"
#include "platform/linux/regular_file.h"

namespace zonvex::linux_platform {

namespace fs = std::filesystem;

namespace {

// Managers' files are small; anything much larger is not one of theirs.
constexpr size_t kMaxManagerFile = 4 << 20;

// A manager's file is read only when it is the player's: another user's could name any folder.
std::optional<std::string> ReadManagerFile(const fs::path& file, const Environment& environment) {
    // A missing file gives nothing before any trust check. A present one is read only when the
    // player's, and ReadRegularFile then refuses anything that is not a regular file or holds more
    // than 4 MiB.
    std::error_code ec;
    if (!fs::exists(file, ec) || !environment.trusts(file.string())) return std::nullopt;
    return ReadRegularFile(file.string(), kMaxManagerFile);
}

// The entries of a folder, sorted by name (directory order is arbitrary); none when it
// cannot be read.
std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    // An error while listing ends the loop with the entries read so far, and a folder that does
    // not exist gives none. Sorting makes the search order, and so which of two entries naming one
    // prefix is kept, the same on every run.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A path as managers write it: absolute, or starting at the home ("~/").
std::string ManagerPath(const std::string& written, const Environment& environment) {
    // substr(1) keeps the slash: "~/games/x" becomes home + "/games/x". A relative path gives the
    // empty string, which PrefixList::add ignores.
    if (written.starts_with("~/")) return environment.home + written.substr(1);
    return written.starts_with("/") ? written : std::string();
}

// A file name taken from a manager's file, used as one folder name: nothing that climbs out.
bool IsPlainName(const std::string& name) {
    // The name becomes one folder of a runner path, so "..", "." or a slash could point that path
    // outside the runners folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Gathers entries in the order they are added, each canonical folder once; it holds a reference to
// the environment, which must outlive it.
class PrefixList {
public:
    explicit PrefixList(const Environment& environment) : environment(environment) {}

    // A prefix is the player's when its user.reg is (Untrusted): that covers the folder and
    // every folder above it.
    void add(const std::string& path, const char* source, std::string wine = {}) {
        // The canonical path is marked seen before the trust check. The first way a folder is
        // reached fixes its source and Wine, and a prefix refused once is not checked again when
        // reached another way.
        if (path.empty() || !IsWinePrefix(path) || !seen_.insert(Canonical(path)).second) return;
        if (!environment.trusts(path + "/user.reg")) return;
        entries.push_back({path, source, std::move(wine)});
    }

    const Environment& environment;
    std::vector<WinePrefixEntry> entries;

private:
    std::set<std::string> seen_;
};

// Lutris game files may sit in the config or the data folder, installed natively or through
// Flatpak; each place pairs a games folder with the data folder holding its runners.
void AddLutris(PrefixList& list) {
    const Environment& env = list.environment;
    const std::string flatpak = env.home + "/.var/app/net.lutris.Lutris";
    // Where game files lie, and the data folder whose runners they name.
    const std::pair<std::string, std::string> places[] = {
        {env.configHome + "/lutris/games", env.dataHome + "/lutris"},
        {env.dataHome + "/lutris/games", env.dataHome + "/lutris"},
        {flatpak + "/config/lutris/games", flatpak + "/data/lutris"},
        {flatpak + "/data/lutris/games", flatpak + "/data/lutris"},
    };
    for (const auto& [games, data] : places) {
        for (const fs::path& file : SortedEntries(games)) {
            if (file.extension() != ".yml") continue;
            auto content = ReadManagerFile(file, env);
            auto game = content ? ParseLutrisGame(*content) : std::nullopt;
            if (!game) continue;
            // A runner named "mywine" gives data + "/runners/wine/mywine/bin/wine"; an empty or
            // unsafe name leaves the prefix with no recorded Wine.
            std::string wine = IsPlainName(game->wine) ? data + "/runners/wine/" + game->wine + "/bin/wine" : "";
            list.add(ManagerPath(game->prefix, env), "lutris", std::move(wine));
        }
    }
}

void AddBottles(PrefixList& list) {
    const Environment& env = list.environment;
    for (const std::string& data : {env.dataHome + "/bottles", env.home + "/.var/app/com.usebottles.bottles/data/bottles"}) {
        std::vector<std::string> folders = {data + "/bottles"};
        if (auto settings = ReadManagerFile(data + "/data.yml", env))
            if (auto custom = ParseBottlesCustomPath(*settings)) folders.push_back(ManagerPath(*custom, env));
        for (const std::string& folder : folders) {
            if (folder.empty()) continue;
            for (const fs::path& bottle : SortedEntries(folder)) {
                auto content = ReadManagerFile(bottle / "bottle.yml", env);
                auto record = content ? ParseBottle(*content) : std::nullopt;
                if (!record) continue;
                // Bottles runners lie directly under runners/, with no wine/ folder between as
                // Lutris has.
                std::string wine = IsPlainName(record->wine) ? data + "/runners/" + record->wine + "/bin/wine" : "";
                list.add(bottle.string(), "bottles", std::move(wine));
            }
        }
    }
}

void AddSteam(PrefixList& list) {
    const Environment& env = list.environment;
    const std::string roots[] = {
        env.home + "/.steam/steam",
        env.home + "/.steam/root",
        env.dataHome + "/Steam",
        env.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
    };
    std::vector<std::string> libraries;
    // Each root is itself a library, and its libraryfolders.vdf may name more. Two roots are often
    // the same folder through a link, so libraries are compared in canonical form below.
    for (const std::string& root : roots) {
        libraries.push_back(root);
        if (auto vdf = ReadManagerFile(root + "/steamapps/libraryfolders.vdf", env))
            for (const std::string& library : ParseSteamLibraryFolders(*vdf)) libraries.push_back(ManagerPath(library, env));
    }
    std::set<std::string> seen;
    for (const std::string& library : libraries) {
        if (library.empty() || !seen.insert(Canonical(library)).second) continue;
        // Each game's prefix is the pfx folder of its compatdata entry; an entry without one is
        // refused by add.
        for (const fs::path& game : SortedEntries(library + "/steamapps/compatdata")) list.add((game / "pfx").string(), "steam");
    }
}

void AddHeroic(PrefixList& list) {
    const Environment& env = list.environment;
    for (const std::string& config :
         {env.configHome + "/heroic", env.home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic"}) {
        for (const fs::path& file : SortedEntries(config + "/GamesConfig")) {
            if (file.extension() != ".json") continue;
            auto content = ReadManagerFile(file, env);
            if (!content) continue;
            // Both the prefix and the Wine go through ManagerPath, so a relative one becomes
            // empty: no prefix, or no recorded Wine.
            for (auto& game : ParseHeroicGamesConfig(*content))
                list.add(ManagerPath(game.prefix, env), "heroic", ManagerPath(game.wine, env));
        }
    }
}

void AddPlayOnLinux(PrefixList& list) {
    for (const fs::path& prefix : SortedEntries(list.environment.home + "/.PlayOnLinux/wineprefix"))
        list.add(prefix.string(), "playonlinux");
}

}  // namespace

bool IsWinePrefix(const std::string& folder) {
    std::error_code ec;
    // A folder whose entries cannot be checked counts as no prefix, since the error_code calls
    // then return false.
    return fs::is_directory(folder + "/drive_c", ec) && fs::is_regular_file(folder + "/user.reg", ec);
}

std::vector<WinePrefixEntry> KnownWinePrefixes(const Environment& environment) {
    PrefixList list(environment);
    // The order of these calls is the search order: a folder reached by several of them keeps the
    // source and Wine of the first.
    if (!environment.winePrefix.empty()) list.add(environment.winePrefix, "WINEPREFIX");
    list.add(environment.home + "/.wine", "home");
    AddLutris(list);
    AddBottles(list);
    AddSteam(list);
    AddHeroic(list);
    AddPlayOnLinux(list);
    return std::move(list.entries);
}

std::string PrefixHolding(const std::string& hostPath) {
    fs::path folder = fs::path(Canonical(hostPath)).parent_path();
    // The file's own folder is tested first, then each one above it; the root itself is never
    // tested. For /h/.wine/drive_c/g/a.exe: /h/.wine/drive_c/g, /h/.wine/drive_c, then /h/.wine,
    // returned.
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (IsWinePrefix(folder.string())) return folder.string();
    return {};
}

Text WindowsPathText(const std::string& hostPath, const std::string& ownPrefix) {
    const std::string path = Canonical(hostPath);
    std::string form = "Z:" + path;
    size_t longest = 0;
    for (const fs::path& link : SortedEntries(ownPrefix + "/dosdevices")) {
        std::string name = link.filename().string();
        if (name.size() != 2 || name[1] != ':' || !std::isalpha(static_cast<unsigned char>(name[0]))) continue;
        std::error_code ec;
        std::string target = fs::canonical(link, ec).string();
        // The drive whose target is longest wins, as it names the path most closely. On a tie the
        // first drive in name order is kept; a drive mapped to "/" is left to the Z: form.
        if (ec || target == "/" || target.size() <= longest) continue;
        // The slash check keeps a target of /h/.wine/drive_c from matching /h/.wine/drive_cx.
        if (path == target || (path.starts_with(target) && path[target.size()] == '/')) {
            longest = target.size();
            form = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + ":" +
                   path.substr(target.size());
        }
    }
    // A path equal to a drive's target leaves just "C:", which becomes "C:\".
    if (form.size() == 2) form += '/';  // a drive's root
    std::replace(form.begin(), form.end(), '/', '\\');
    return PathText(form);
}

}  // namespace zonvex::linux_platform
