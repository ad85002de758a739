// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/installations.h"

#include "installation/installation.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/processes.h"
#include "platform/linux/trust.h"
#include "platform/linux/wine_prefixes.h"
#include "platform/linux/wine_registry.h"

namespace zonvex {

// Sightings are read in their given order, and the first sighting of a folder wins. Its prefix and
// source are kept, and later sightings with the same PathKey are dropped. A folder must hold an
// installation before its trust is checked. Trust is asked of the host path that the own prefix
// maps the folder to.
std::vector<Installation> InstallationsSeen(std::span<const ClientSighting> sightings, const FileSystem& files,
                                            const linux_platform::Environment& environment) {
    std::vector<Installation> found;
    for (const ClientSighting& s : sightings) {
        Text folder = FolderOfClientImage(UpToFirstZero(s.image));
        if (folder.empty() || !IsInstallation(files, folder)) continue;
        if (!environment.trusts(linux_platform::HostPath(folder, environment.ownPrefix()))) continue;
        bool known = false;
        // The scan over what has been found so far makes the whole loop quadratic in the number of
        // distinct folders. Duplicates are judged by PathKey, not by the raw text.
        for (const Installation& i : found) known |= PathKey(i.folder) == PathKey(folder);
        if (!known) found.push_back({std::move(folder), s.prefix, s.source});
    }
    return found;
}

namespace {

bool IsDrivePath(const Text& path) {
    // OR-ing 0x20 lowers an ASCII capital, so "C:\Games" and "c:/games" both pass with letter 'c'.
    // "C:" alone fails the length test of at least three characters.
    const char letter = path.empty() ? 0 : static_cast<char>(path[0] | 0x20);
    return path.size() >= 3 && letter >= 'a' && letter <= 'z' && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

Text Joined(const std::vector<std::string>& hostPaths) {
    Text joined;
    // The paths are joined with the enumeration comma 、 and there is none before the first, so two
    // paths give "a、b".
    for (const std::string& path : hostPaths) joined += (joined.empty() ? "" : "、") + linux_platform::PathText(path);
    return joined;
}

}  // namespace

FolderGuess GuessFolder(const Text& given, const linux_platform::Environment& environment,
                        const std::string& procRoot) {
    using namespace linux_platform;
    const std::string own = environment.ownPrefix();
    // The given text is mapped through the own prefix first. Only if that host path is itself a
    // Wine prefix does the first branch apply.
    const std::string host = HostPath(given, own);
    if (IsWinePrefix(host)) {
        // Seen as a program started in that prefix would see it: its registry first.
        Environment inPrefix = environment;
        inPrefix.winePrefix = host;
        const Files files(host);
        std::vector<std::string> folders;
        for (const Installation& i : InstallationsSeen(ClientSightings(inPrefix, procRoot), files, inPrefix))
            if (Canonical(i.prefix) == Canonical(host)) folders.push_back(Canonical(HostPath(i.folder, host)));
        if (folders.empty()) return {std::nullopt, "这是一个 Wine 前缀，其中没有找到CF客户端"};
        return {std::nullopt, "这是一个 Wine 前缀，不是客户端的目录；其中的CF客户端在：" + Joined(folders)};
    }
    // Other prefixes are searched only for a drive path and only when WINEPREFIX is unset.
    // Otherwise the guess is empty and the caller goes on with the text as given.
    if (!IsDrivePath(given) || !environment.winePrefix.empty()) return {};
    std::vector<std::string> holding, folders;
    for (const WinePrefixEntry& prefix : KnownWinePrefixes(environment)) {
        if (Canonical(prefix.path) == Canonical(own)) continue;  // looked in already
        const std::string folder = Canonical(HostPath(given, prefix.path));
        // A prefix counts only when the drive path holds an installation inside it and the mapped
        // host folder is trusted.
        if (IsInstallation(Files(prefix.path), given) && environment.trusts(folder)) {
            holding.push_back(prefix.path);
            folders.push_back(folder);
        }
    }
    // With exactly one holder, the folder is handed back as the own prefix's Windows form of that
    // host path.
    if (holding.size() == 1)
        return {WindowsPathText(folders[0], own), "在 Wine 前缀 " + PathText(holding[0]) + " 里找到了 " + given};
    if (holding.size() > 1)
        return {std::nullopt, "几个 Wine 前缀里都有这个目录：" + Joined(holding) + "；请用 WINEPREFIX 指明是哪一个"};
    return {};
}

std::vector<ClientSighting> ClientSightings(const linux_platform::Environment& environment,
                                            const std::string& procRoot) {
    std::vector<ClientSighting> sightings;
    // Registry values come before running programs. InstallationsSeen keeps the first sighting, so
    // a folder seen both ways is reported with source "registry".
    for (const auto& r : linux_platform::FindRegistryValues(environment, Text(kRegistryKey), Text(kRegistryValue)))
        sightings.push_back({r.path, r.prefix.path, "registry"});
    for (const auto& p : linux_platform::FindRunningPrograms(environment, Text(kRunningClientName), procRoot))
        sightings.push_back({p.path, p.prefix, "running"});
    return sightings;
}

namespace {

SkippedPath Reported(const linux_platform::Skipped& skipped) {
    return {skipped.path, skipped.reason, skipped.culprit, linux_platform::SkippedMessage(skipped)};
}

}  // namespace

std::vector<SkippedPath> SkippedWhileLooking(const linux_platform::Environment& environment) {
    std::vector<SkippedPath> reported;
    // The list is in the order environment.skipped recorded it, including what earlier looking
    // (such as InstallationsSeen's trust checks) put there.
    for (const linux_platform::Skipped& skipped : environment.skipped->list()) reported.push_back(Reported(skipped));
    return reported;
}

std::optional<SkippedPath> UntrustedFolder(const Text& folder, const linux_platform::Environment& environment) {
    // The folder is mapped through the own prefix before the player's ownership is checked, the
    // same mapping InstallationsSeen uses.
    const auto why = linux_platform::Untrusted(linux_platform::HostPath(folder, environment.ownPrefix()), environment.player);
    if (!why) return std::nullopt;
    return Reported(*why);
}

}  // namespace zonvex
