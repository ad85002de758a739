// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files on Linux through the Wine prefix's path mapping, and reading and writing them so that
// no file on disk can hold the windows up (ReadRegularFile) and nothing half-written is left.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/interface/platform.h"

namespace zonvex::linux_platform {

// Appends a line to a log that only the player can read: its folder is made with mode 0700
// and the file with 0600, and a looser mode of either is tightened. Nothing is written
// where the folder or the file is not the player's, or the file is no regular file (a link
// is not followed). The line is written whole or not at all. False when it was not written.
bool AppendToPrivateLog(const std::string& file, std::string_view line);

class Files final : public FileSystem {
public:
    explicit Files(std::string winePrefix) : prefix_(std::move(winePrefix)) {}
    bool exists(const Text& path) const override;
    // ReadRegularFile, through the path mapping.
    std::optional<std::string> read(const Text& path) const override;
    // A target that is a symbolic link is replaced itself: the new file takes its place and
    // what it pointed at is left as it was. A read-only target is one without any write
    // permission bit, whoever runs the program (root too), as the client would see it; a
    // replaced file keeps its permissions, except set-user-ID and set-group-ID, which a
    // written file never carries. Nothing is written into a folder that is not the player's
    // (Untrusted).
    ReplaceResult replaceAll(std::span<const FileContent> files) override;
    bool isFolder(const Text& path) const override;
    // Hidden is kept as Wine keeps it: the extended attribute user.DOSATTRIB = "0x2".
    bool setHidden(const Text& path) override;
    // A POSIX open-file-description lock on the file's first byte: the lock Wine's server
    // takes on the Unix file for a Windows program's LockFileEx on that byte.
    LockResult lock(const Text& path, std::chrono::milliseconds wait) override;
    // The checks and permissions of replaceAll, for one file.
    std::optional<FileProblem> stage(const Text& staged, const Text& target, std::string_view bytes) override;
    std::optional<FileProblem> moveInto(const Text& from, const Text& to) override;
    bool remove(const Text& path) override;
    std::vector<Text> fileNames(const Text& folder) const override;
    std::optional<FileStamp> stampOf(const Text& path) const override;
    bool setStamp(const Text& path, const FileStamp& stamp) override;
    bool makeFolder(const Text& path) override;

private:
    std::string prefix_;
};

}  // namespace zonvex::linux_platform
