// SPDX-License-Identifier: GPL-3.0-or-later
// Whose things the platform uses. Folders the platform searches may lie on a disk that
// several users share (a Steam library on /mnt/games): what another user placed there, or
// can change, must not become the player's installation, prefix or program to start.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "platform/linux/trust.h"
#include "platform/linux/paths.h"
#include "text/printable.h"

namespace zonvex::linux_platform {

namespace {

// The group is the player's private one: the player's primary group, with no other member.
bool IsPrivateGroupOf(gid_t group, uid_t player) {
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* found = nullptr;
    if (getpwuid_r(player, &user, buffer.data(), buffer.size(), &found) != 0 || !found || user.pw_gid != group)
        return false;
    const std::string name = user.pw_name;
    std::vector<char> groupBuffer(65536);
    struct group entry {};
    struct group* groupFound = nullptr;
    if (getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 || !groupFound) return false;
    for (char** member = entry.gr_mem; *member; ++member)
        if (name != *member) return false;
    return true;
}

}  // namespace

std::optional<Skipped> Untrusted(const std::string& hostPath, uid_t player) {
    char resolved[PATH_MAX];
    if (!realpath(hostPath.c_str(), resolved)) return Skipped{hostPath, "missing", hostPath};
    std::string path = resolved;
    for (;;) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return Skipped{hostPath, "missing", path};
        if (st.st_uid != player && st.st_uid != 0) return Skipped{hostPath, "owner", path};
        const bool groupWrites = (st.st_mode & S_IWGRP) && !IsPrivateGroupOf(st.st_gid, player);
        const bool othersWrite = (st.st_mode & S_IWOTH) || groupWrites;
        const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
        if (othersWrite && !sticky) return Skipped{hostPath, "writable", path};
        if (path == "/") return std::nullopt;
        const size_t slash = path.rfind('/');
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

Text SkippedMessage(const Skipped& skipped) {
    const Text path = PathText(skipped.path), culprit = PathText(skipped.culprit);
    if (skipped.reason == "owner") return "不使用 " + path + "：" + culprit + " 属于另一个用户";
    return "不使用 " + path + "：另一个用户可以写入 " + culprit;
}

void SkipReport::add(const Skipped& skipped) {
    if (skipped.reason == "missing") return;
    std::lock_guard lock(mutex_);
    for (const Skipped& s : list_)
        if (s.path == skipped.path) return;
    list_.push_back(skipped);
    if (toStandardError_) std::cerr << Printable(TextToUtf8(SkippedMessage(skipped))) << '\n';
}

std::vector<Skipped> SkipReport::list() const {
    std::lock_guard lock(mutex_);
    return list_;
}

}  // namespace zonvex::linux_platform
