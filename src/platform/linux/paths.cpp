// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/linux/paths.h"

namespace zonvex::linux_platform {


namespace {

// lstat does not follow links, so a link whose target is gone still counts as existing and is
// taken as written.
bool Exists(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0;
}

std::string Join(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    return base.back() == '/' ? base + name : base + "/" + name;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, if there is one.
std::optional<std::string> FindIgnoringCase(const std::string& dir, const std::string& name) {
    // An empty base is a path relative to the current directory, so the current directory is
    // searched. Of several names that differ only in case, the first one readdir gives wins.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(d)) {
        if (EqualsIgnoringAsciiCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string HostPath(const Text& windowsPath, const std::string& winePrefix) {
    std::string path = TextToUtf8(windowsPath);
    std::string base;
    size_t at = 0;
    // For example, "C:\Windows" with prefix /p starts at /p/dosdevices/c:, then becomes
    // /p/dosdevices/c:/windows if only the lower-case folder exists.
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        base = winePrefix + "/dosdevices/" + drive + ":";
        if (drive == 'z' && !Exists(base)) base = "/";
        at = 2;
    } else if (!path.empty() && IsSeparator(path[0])) {
        base = "/";
    }
    bool resolving = true;  // once a component is missing, nothing below it can be found
    while (at < path.size()) {
        size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        std::string name = path.substr(at, end - at);
        // This steps past the separator; at the last component it passes the end, and the loop
        // stops.
        at = end + 1;
        // Doubled or trailing separators ("a\\b\") give empty names, which are dropped.
        if (name.empty()) continue;
        std::string candidate = Join(base, name);
        // After one miss, the rest is appended as written, with no directory listed.
        if (resolving && !Exists(candidate)) {
            if (auto other = FindIgnoringCase(base, name)) candidate = Join(base, *other);
            else resolving = false;
        }
        base = std::move(candidate);
    }
    // A path that is empty, or made only of separators after no drive, maps to ".".
    return base.empty() ? "." : base;
}

void EnterProgramDirectory() { (void)!chdir(ProgramDirectory().c_str()); }

Text PathText(const std::string& hostPath) { return Utf8ToText(hostPath); }

std::string Canonical(const std::string& path) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

std::string ProgramDirectory() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return ".";
    buffer.resize(static_cast<size_t>(n));
    size_t slash = buffer.rfind('/');
    // An executable directly under "/" keeps "/" rather than an empty directory.
    return slash == 0 ? "/" : buffer.substr(0, slash);
}

}  // namespace zonvex::linux_platform
