// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a file on Linux so that no file on disk can hold the windows up or fill the memory:
// the one way every part of the platform reads a file whole.
#include <cstddef>
#include <optional>
#include <string>

namespace zonvex::linux_platform {

// No file of an installation or a Wine prefix comes near this; anything larger is taken
// for unreadable, as is anything that is not a regular file (a named pipe, a device, a
// folder), so no file on disk can hold the windows up or fill the memory.
inline constexpr size_t kMaxFileSize = 64u << 20;
// A descriptor of the regular file at the host path (links followed), opened for reading
// without waiting; -1 for anything else.
int OpenRegularFile(const std::string& hostPath);
// The bytes of the regular file at the host path; nothing when it is not a regular file,
// cannot be read or holds more than the limit.
std::optional<std::string> ReadRegularFile(const std::string& hostPath, size_t limit = kMaxFileSize);

}  // namespace zonvex::linux_platform
