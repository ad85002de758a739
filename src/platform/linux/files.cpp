// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <variant>

#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/regular_file.h"
#include "platform/linux/trust.h"

namespace zonvex::linux_platform {

namespace fs = std::filesystem;

bool Files::exists(const Text& path) const {
    struct stat st;
    return lstat(HostPath(path, prefix_).c_str(), &st) == 0;
}

std::optional<std::string> Files::read(const Text& path) const { return ReadRegularFile(HostPath(path, prefix_)); }

bool Files::isFolder(const Text& path) const {
    struct stat st;
    return ::stat(HostPath(path, prefix_).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::setHidden(const Text& path) {
    static constexpr char kHidden[] = "0x2";
    return ::setxattr(HostPath(path, prefix_).c_str(), "user.DOSATTRIB", kHidden, sizeof kHidden - 1, 0) == 0;
}

namespace {

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// What an errno of writing a file means to the player.
FileProblem ProblemOf(int error) {
    switch (error) {
        case EROFS: return FileProblem::ReadOnly;
        case EACCES:
        case EPERM: return FileProblem::NoPermission;
        case ENOENT:
        case ENOTDIR: return FileProblem::MissingFolder;
        case ENOSPC:
        case EDQUOT: return FileProblem::DiskFull;
        case ETXTBSY: return FileProblem::InUse;
        default: return FileProblem::Other;
    }
}

// The mode of a file written to replace `target`, or why `target` may not be replaced.
std::variant<mode_t, FileProblem> ReplacementMode(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return ProblemOf(errno);
    if (!S_ISDIR(st.st_mode)) return FileProblem::MissingFolder;
    // Written only into the player's folders: another user's, or one another user can
    // write to, is not the player's installation.
    if (Untrusted(folder.string(), geteuid())) return FileProblem::NoPermission;
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? std::variant<mode_t, FileProblem>(NewFileMode()) : ProblemOf(errno);
    // A symbolic link is replaced itself, as on Windows: what it points at is left alone.
    if (S_ISLNK(st.st_mode)) return NewFileMode();
    if (!S_ISREG(st.st_mode)) return FileProblem::Other;
    if ((st.st_mode & 0222) == 0) return FileProblem::ReadOnly;
    if (::access(target.c_str(), W_OK) != 0) return ProblemOf(errno);
    // A written file never runs with its owner's or group's rights.
    return static_cast<mode_t>(st.st_mode & 07777 & ~(S_ISUID | S_ISGID));
}

// Gives the new file at `fd` its bytes and mode, flushes it to the disk and closes it: 0, or
// the errno of what failed.
int WriteDurably(int fd, std::string_view bytes, mode_t mode) {
    int error = 0;
    if (!WriteFully(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fdatasync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Flushes a folder's entries (a move into it, a new name) to the disk.
void FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// An open-file-description lock: released when its descriptor is closed, whichever thread
// holds it, and never by another descriptor of the same file being closed.
class OfdLock final : public FileLock {
public:
    explicit OfdLock(int fd) : fd_(fd) {}
    ~OfdLock() override { ::close(fd_); }

private:
    int fd_;
};

}  // namespace

ReplaceResult Files::replaceAll(std::span<const FileContent> files) {
    struct Staged {
        fs::path target, temp;
    };
    std::vector<Staged> staged;
    auto discard = [&staged](const Text& path, FileProblem problem) {
        for (const Staged& s : staged) ::unlink(s.temp.c_str());
        return ReplaceResult{WriteFailure{path, problem}};
    };
    for (const FileContent& file : files) {
        const fs::path target = HostPath(file.path, prefix_);
        const std::variant<mode_t, FileProblem> mode = ReplacementMode(target);
        if (const FileProblem* problem = std::get_if<FileProblem>(&mode)) return discard(file.path, *problem);
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        std::string temp = (folder / ("." + target.filename().string() + ".zonvex-XXXXXX")).string();
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return discard(file.path, ProblemOf(errno));
        staged.push_back({target, temp});
        if (int error = WriteDurably(fd, file.bytes, std::get<mode_t>(mode))) return discard(file.path, ProblemOf(error));
    }
    // Renames within one folder do not fail once the new file stands beside the old one.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (::rename(staged[i].temp.c_str(), staged[i].target.c_str()) != 0) {
            const int error = errno;
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
            return discard(files[i].path, ProblemOf(error));
        }
    }
    return {};
}

LockResult Files::lock(const Text& path, std::chrono::milliseconds wait) {
    const std::string host = HostPath(path, prefix_);
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return {nullptr, false, errno == ELOOP ? FileProblem::Other : ProblemOf(errno)};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {nullptr, false, FileProblem::Other};
    }
    static constexpr char kHidden[] = "0x2";
    ::fsetxattr(fd, "user.DOSATTRIB", kHidden, sizeof kHidden - 1, 0);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &region) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if ((error != EAGAIN && error != EACCES) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            if (error == EAGAIN || error == EACCES) return {nullptr, true, std::nullopt};
            return {nullptr, false, ProblemOf(error)};
        }
        ::usleep(20'000);
    }
    return {std::make_unique<OfdLock>(fd), false, std::nullopt};
}

std::optional<FileProblem> Files::stage(const Text& staged, const Text& target, std::string_view bytes) {
    const std::variant<mode_t, FileProblem> mode = ReplacementMode(HostPath(target, prefix_));
    if (const FileProblem* problem = std::get_if<FileProblem>(&mode)) return *problem;
    const std::string host = HostPath(staged, prefix_);
    // Whatever stands at the staged name is ours from an earlier try: made anew.
    if (::unlink(host.c_str()) != 0 && errno != ENOENT) return ProblemOf(errno);
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return ProblemOf(errno);
    if (int error = WriteDurably(fd, bytes, std::get<mode_t>(mode))) {
        ::unlink(host.c_str());
        return ProblemOf(error);
    }
    return std::nullopt;
}

std::optional<FileProblem> Files::moveInto(const Text& from, const Text& to) {
    const fs::path target = HostPath(to, prefix_);
    if (::rename(HostPath(from, prefix_).c_str(), target.c_str()) != 0) return ProblemOf(errno);
    FlushFolder(target.parent_path());
    return std::nullopt;
}

bool Files::remove(const Text& path) {
    return ::unlink(HostPath(path, prefix_).c_str()) == 0 || errno == ENOENT;
}

std::vector<Text> Files::fileNames(const Text& folder) const {
    std::vector<Text> names;
    std::error_code ec;
    for (fs::directory_iterator it(HostPath(folder, prefix_), ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) names.push_back(PathText(it->path().filename().string()));
    return names;
}

std::optional<FileStamp> Files::stampOf(const Text& path) const {
    struct stat st;
    if (::stat(HostPath(path, prefix_).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{static_cast<std::uint32_t>(st.st_mode & 07777),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool Files::setStamp(const Text& path, const FileStamp& stamp) {
    const int fd = ::open(HostPath(path, prefix_).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(stamp.modified / 1'000'000'000), static_cast<long>(stamp.modified % 1'000'000'000)}};
    const bool set = ::fchmod(fd, stamp.permissions & 07777 & ~(S_ISUID | S_ISGID)) == 0 && ::futimens(fd, times) == 0 &&
                     ::fsync(fd) == 0;
    return ::close(fd) == 0 && set;
}

bool Files::makeFolder(const Text& path) {
    const fs::path folder = HostPath(path, prefix_);
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return isFolder(path);
}

bool AppendToPrivateLog(const std::string& file, std::string_view line) {
    const fs::path folder = fs::path(file).parent_path();
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                   ((st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0);
    // A line is written whole or not at all: one writer at a time, and a write cut short (a
    // full disk) is taken back, so that the next line never continues a broken one.
    if (written && ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0) {
        written = WriteFully(fd, line);
        if (!written) while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {}
    } else {
        written = false;
    }
    return ::close(fd) == 0 && written;
}

}  // namespace zonvex::linux_platform
