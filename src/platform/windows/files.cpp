// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "platform/windows/files.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

namespace {

// Closes a handle when it goes out of scope.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    // The handle, no longer closed here.
    HANDLE release() { return std::exchange(h, INVALID_HANDLE_VALUE); }
};

bool WriteFully(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Nobody else has the file open in a way that keeps us from replacing it: a program that
// holds it without sharing (as the running client does) makes this open fail.
bool FreeToReplace(const std::wstring& target) {
    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    return file.valid();
}

// What an error of writing a file means to the player. Access is denied to a player's
// program in a folder such as Program Files, where running it as administrator helps.
FileProblem ProblemOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD: return FileProblem::NeedsAdministrator;
        case ERROR_WRITE_PROTECT: return FileProblem::ReadOnly;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_NAME: return FileProblem::MissingFolder;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileProblem::DiskFull;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FileProblem::InUse;
        default: return FileProblem::Other;
    }
}

// The attributes a replaced file keeps; the new file is never read-only.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file that may be replaced: whether it exists, and the attributes its replacement gets.
struct Replaceable {
    bool existed;
    DWORD attributes;
};
// Whether `target` may be replaced, as far as its attributes tell: a folder, a read-only file
// or a missing folder may not.
std::variant<Replaceable, FileProblem> CheckTarget(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing file is created; a missing folder (or any other error) fails.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return ProblemOf(error);
        return Replaceable{false, FILE_ATTRIBUTE_NORMAL};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileProblem::Other;
    if (attributes & FILE_ATTRIBUTE_READONLY) return FileProblem::ReadOnly;
    return Replaceable{true, attributes & kKeptAttributes};
}

// Writes the whole of the new file `path`, open as `file`, flushes it to the disk, closes it
// and gives it `attributes`: 0, or the error of what failed.
DWORD WriteStaged(HANDLE file, const std::wstring& path, std::string_view bytes, DWORD attributes) {
    DWORD error = 0;
    if (!WriteFully(file, bytes) || !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && !error) error = GetLastError();
    if (!error && attributes != FILE_ATTRIBUTE_NORMAL && !SetFileAttributesW(path.c_str(), attributes))
        error = GetLastError();
    return error;
}

// A LockFileEx lock on the first byte of an open file, which closes the file when it goes.
class ByteLock final : public FileLock {
public:
    explicit ByteLock(HANDLE file) : file_(file) {}
    ~ByteLock() override {
        OVERLAPPED at{};
        UnlockFileEx(file_, 0, 1, 0, &at);
        CloseHandle(file_);
    }
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;

private:
    HANDLE file_;
};

}  // namespace

bool Files::exists(const Text& path) const {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

std::optional<std::string> ReadRegularFile(const std::wstring& path) {
    // Shared every way, so the client may keep writing the file while it is read.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file.valid() || GetFileType(file.h) != FILE_TYPE_DISK || !GetFileSizeEx(file.h, &size) ||
        size.QuadPart > static_cast<LONGLONG>(Files::kMaxRead))
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.h, buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
        if (n == 0) break;
        if (n > Files::kMaxRead - bytes.size()) return std::nullopt;  // grew beyond the limit meanwhile
        bytes.append(buffer, n);
    }
    return bytes;
}

std::optional<std::string> Files::read(const Text& path) const { return ReadRegularFile(Wide(path)); }

bool Files::isFolder(const Text& path) const {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Files::setHidden(const Text& path) { return SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN); }

ReplaceResult Files::replaceAll(std::span<const FileContent> files) {
    std::vector<std::wstring> paths;
    std::vector<WideFileContent> wide;
    paths.reserve(files.size());
    for (const FileContent& file : files) wide.push_back({paths.emplace_back(Wide(file.path)), file.bytes});
    const WideReplaceResult result = ReplaceAll(wide);
    if (result) return {};
    return {WriteFailure{files[*result.failed].path, result.problem}};
}

WideReplaceResult ReplaceAll(std::span<const WideFileContent> files) {
    struct Staged {
        std::wstring target, temp;
        bool existed;
    };
    std::vector<Staged> staged;
    auto discard = [&staged](size_t index, FileProblem problem) {
        for (const Staged& s : staged) DeleteFileW(s.temp.c_str());
        return WideReplaceResult{index, problem};
    };
    for (size_t index = 0; index < files.size(); ++index) {
        const std::wstring& target = files[index].path;
        const std::variant<Replaceable, FileProblem> checked = CheckTarget(target);
        if (const FileProblem* problem = std::get_if<FileProblem>(&checked)) return discard(index, *problem);
        const auto [existed, attributes] = std::get<Replaceable>(checked);

        std::wstring temp;
        HANDLE created = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
            temp = target + L".zonvex-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
            created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        if (created == INVALID_HANDLE_VALUE) return discard(index, ProblemOf(GetLastError()));
        staged.push_back({target, temp, existed});
        if (const DWORD error = WriteStaged(created, temp, files[index].bytes, attributes))
            return discard(index, ProblemOf(error));
    }
    // Checked last, just before the moves, so that a file the client opened meanwhile is
    // still found out before anything has changed.
    for (size_t i = 0; i < staged.size(); ++i)
        if (staged[i].existed && !FreeToReplace(staged[i].target)) return discard(i, ProblemOf(GetLastError()));
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!MoveFileExW(staged[i].temp.c_str(), staged[i].target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
            return discard(i, ProblemOf(error));
        }
    }
    return {};
}

LockResult Files::lock(const Text& path, std::chrono::milliseconds wait) {
    const std::wstring file = Wide(path);
    // A folder, a read-only file or a missing folder at the lock's place says why at once.
    const std::variant<Replaceable, FileProblem> checked = CheckTarget(file);
    if (const FileProblem* problem = std::get_if<FileProblem>(&checked)) return {nullptr, false, *problem};
    // Shared every way: the lock, not the opening, keeps other writers out.
    Handle opened(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr));  // the attribute of a file made now
    if (!opened.valid()) return {nullptr, false, ProblemOf(GetLastError())};
    if (GetFileType(opened.h) != FILE_TYPE_DISK) return {nullptr, false, FileProblem::Other};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED firstByte{};
        if (LockFileEx(opened.h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &firstByte)) break;
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return {nullptr, false, ProblemOf(error)};
        if (std::chrono::steady_clock::now() >= deadline) return {nullptr, true, std::nullopt};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {std::make_unique<ByteLock>(opened.release()), false, std::nullopt};
}

std::optional<FileProblem> Files::stage(const Text& staged, const Text& target, std::string_view bytes) {
    const std::wstring targetPath = Wide(target);
    const std::variant<Replaceable, FileProblem> checked = CheckTarget(targetPath);
    if (const FileProblem* problem = std::get_if<FileProblem>(&checked)) return *problem;
    const auto [existed, attributes] = std::get<Replaceable>(checked);
    if (existed && !FreeToReplace(targetPath)) return ProblemOf(GetLastError());

    const std::wstring path = Wide(staged);
    // Whatever stands at the staged name is ours from an earlier try, and is made anew: a
    // read-only or hidden one would refuse CREATE_ALWAYS.
    const DWORD leftover = GetFileAttributesW(path.c_str());
    if (leftover != INVALID_FILE_ATTRIBUTES && !(leftover & FILE_ATTRIBUTE_DIRECTORY) &&
        (leftover & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = created == INVALID_HANDLE_VALUE ? GetLastError() : WriteStaged(created, path, bytes, attributes);
    if (!error) return std::nullopt;
    DeleteFileW(path.c_str());
    return ProblemOf(error);
}

std::optional<FileProblem> Files::moveInto(const Text& from, const Text& to) {
    const std::wstring target = Wide(to);
    if (MoveFileExW(Wide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    const DWORD error = GetLastError();
    // A target another program holds, or (on Windows, not under Wine) a read-only one, is
    // refused as a lack of rights would be: told apart, so that the player is not sent to run
    // the program as administrator.
    if (error == ERROR_ACCESS_DENIED) {
        const std::variant<Replaceable, FileProblem> checked = CheckTarget(target);
        if (const FileProblem* problem = std::get_if<FileProblem>(&checked)) {
            if (*problem == FileProblem::ReadOnly) return *problem;
        } else if (std::get<Replaceable>(checked).existed && !FreeToReplace(target) &&
                   GetLastError() == ERROR_SHARING_VIOLATION) {
            return FileProblem::InUse;
        }
    }
    return ProblemOf(error);
}

bool Files::remove(const Text& path) {
    const std::wstring file = Wide(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly) SetFileAttributesW(file.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (DeleteFileW(file.c_str())) return true;
    const DWORD error = GetLastError();
    // A file that is still there stays as it was.
    if (readOnly) SetFileAttributesW(file.c_str(), attributes);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::vector<Text> Files::fileNames(const Text& folder) const {
    std::wstring pattern = Wide(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    std::vector<Text> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // "." and ".." too
        const std::wstring_view name = found.cFileName;
        Text narrow = Narrow(name);
        // A character GBK lacks came back as "?": that text names no file.
        if (Wide(narrow) == name) names.push_back(std::move(narrow));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

namespace {

// FILETIME counts 100 ns from 1601-01-01; a stamp counts nanoseconds from 1970-01-01.
constexpr std::int64_t kFileTimeAt1970 = 116444736000000000;

}  // namespace

std::optional<FileStamp> Files::stampOf(const Text& path) const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return FileStamp{data.dwFileAttributes & (kKeptAttributes | FILE_ATTRIBUTE_READONLY), (ticks - kFileTimeAt1970) * 100};
}

bool Files::setStamp(const Text& path, const FileStamp& stamp) {
    const std::wstring file = Wide(path);
    {
        Handle opened(CreateFileW(file.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!opened.valid()) return false;
        const std::int64_t ticks = stamp.modified / 100 + kFileTimeAt1970;
        const FILETIME written{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
        if (!SetFileTime(opened.h, nullptr, nullptr, &written) || !FlushFileBuffers(opened.h)) return false;
    }
    const DWORD attributes = stamp.permissions & (kKeptAttributes | FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesW(file.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

bool Files::makeFolder(const Text& path) {
    const std::wstring folder = Wide(path);
    // Each folder on the way, from the top; those that exist are left as they are.
    for (size_t at = folder.find_first_of(L"\\/", 3); at != std::wstring::npos; at = folder.find_first_of(L"\\/", at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    return isFolder(path);
}

}  // namespace zonvex::windows_platform
