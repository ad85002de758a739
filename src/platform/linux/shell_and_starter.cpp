// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/shell_and_starter.h"
#include "platform/linux/paths.h"
#include "platform/linux/regular_file.h"
#include "platform/linux/wine_prefixes.h"
#include "platform/services_common/web_address.h"

namespace zonvex::linux_platform {

bool SpawnDetached(const std::vector<std::string>& argv, const std::vector<std::string>& setEnvironment,
                   const std::string& folder) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child's environment is made here: between fork and exec only async-signal-safe
    // calls are allowed, and setenv is none.
    std::vector<char*> variables;
    for (const auto& v : setEnvironment) variables.push_back(const_cast<char*>(v.c_str()));
    for (char** v = environ; *v; ++v) {
        std::string_view name(*v, std::strcspn(*v, "="));
        bool replaced = std::any_of(setEnvironment.begin(), setEnvironment.end(), [&](const std::string& set) {
            return set.size() > name.size() && set.starts_with(name) && set[name.size()] == '=';
        });
        if (!replaced) variables.push_back(*v);
    }
    variables.push_back(nullptr);
    // Fork twice so the program is adopted by init and reaped there; report whether the
    // exec succeeded through a close-on-exec pipe.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        if (folder.empty() || chdir(folder.c_str()) == 0) execvpe(args[0], args.data(), variables.data());
        char failed = 1;
        (void)!write(pipeFds[1], &failed, 1);
        _exit(127);
    }
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    char failed = 0;
    ssize_t n;
    while ((n = read(pipeFds[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(pipeFds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

void XdgShell::open(const Text& target) {
    if (auto address = WebAddressToOpen(target)) SpawnDetached({"xdg-open", *address});
}

StartResult DetachedStarter::start(const Text& path, const Text& folder) {
    const std::string ownPrefix = environment_.ownPrefix();
    std::string host = HostPath(path, ownPrefix);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? StartResult::Missing : StartResult::Refused;
    // The player's program only: another user's would run with the player's rights.
    if (!environment_.trusts(host)) return StartResult::Refused;
    // Only a regular file can be started; a named pipe in its place would hold the reading
    // of its first bytes up for good.
    const int fd = OpenRegularFile(host);
    if (fd < 0) return StartResult::NotAProgram;
    char magic[2] = {};
    const bool windowsExecutable = ::read(fd, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    ::close(fd);
    const std::string workingFolder = folder.empty() ? std::string() : HostPath(folder, ownPrefix);
    if (!windowsExecutable) {
        if (access(host.c_str(), X_OK) != 0) return StartResult::NotAProgram;
        return SpawnDetached({host}, {}, workingFolder) ? StartResult::Started : StartResult::Refused;
    }
    // The program runs in its own prefix, with the Wine that prefix is used with.
    std::string prefix = PrefixHolding(host);
    if (prefix.empty()) prefix = Canonical(ownPrefix);
    std::string wine = environment_.wine;
    if (wine.empty()) {
        for (const WinePrefixEntry& known : KnownWinePrefixes(environment_)) {
            if (Canonical(known.path) != prefix) continue;
            if (!known.wine.empty() && access(known.wine.c_str(), X_OK) == 0 && environment_.trusts(known.wine))
                wine = known.wine;
            break;
        }
    }
    return SpawnDetached({wine.empty() ? "wine" : wine, host}, {"WINEPREFIX=" + prefix}, workingFolder)
               ? StartResult::Started
               : StartResult::Refused;
}

}  // namespace zonvex::linux_platform
