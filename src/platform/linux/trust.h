// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whose things the platform uses: what another user put in place, or could change, is
// skipped, and said so.
#include <sys/types.h>

#include <mutex>
#include <optional>
#include <string>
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

}  // namespace zonvex::linux_platform
