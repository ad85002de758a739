// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files on Windows, through the W functions.
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interface/platform.h"

namespace zonvex::windows_platform {

// What Files does, for paths the program holds as UTF-16: its own files, whose names may
// hold characters GBK lacks.
struct WideFileContent {
    const std::wstring& path;
    std::string_view bytes;
};
std::optional<std::string> ReadRegularFile(const std::wstring& path);
// As Files::replaceAll; a failure names the file by its place in `files`.
struct WideReplaceResult {
    std::optional<size_t> failed;  // the index of the file that could not be written
    FileProblem problem = FileProblem::Other;
    explicit operator bool() const { return !failed; }
};
WideReplaceResult ReplaceAll(std::span<const WideFileContent> files);

class Files final : public FileSystem {
public:
    // Any file or folder that matches the path (wildcards included, as a search would).
    bool exists(const Text& path) const override;
    // A regular file of at most kMaxRead bytes; anything else is unreadable.
    std::optional<std::string> read(const Text& path) const override;
    // A target that is read-only, not a regular file, or held open by another program that
    // shares it with nobody (the running client holds its files so) fails the whole before
    // anything is moved.
    ReplaceResult replaceAll(std::span<const FileContent> files) override;
    bool isFolder(const Text& path) const override;
    bool setHidden(const Text& path) override;
    // LockFileEx on the file's first byte, which Wine's server mirrors as a POSIX record lock
    // on the Unix file: the lock the Linux programs take.
    LockResult lock(const Text& path, std::chrono::milliseconds wait) override;
    // The checks replaceAll makes on a target, for one file; the staged file is made anew
    // whatever an earlier try left at its name (read-only or hidden included).
    std::optional<FileProblem> stage(const Text& staged, const Text& target, std::string_view bytes) override;
    std::optional<FileProblem> moveInto(const Text& from, const Text& to) override;
    // A read-only file is removed too: the files removed are ours.
    bool remove(const Text& path) override;
    // Names GBK cannot hold are left out: no path text could name those files.
    std::vector<Text> fileNames(const Text& folder) const override;
    // The permissions are the file's attributes; the time its last-write time.
    std::optional<FileStamp> stampOf(const Text& path) const override;
    bool setStamp(const Text& path, const FileStamp& stamp) override;
    bool makeFolder(const Text& path) override;

    static constexpr std::size_t kMaxRead = 64u << 20;
};

}  // namespace zonvex::windows_platform
