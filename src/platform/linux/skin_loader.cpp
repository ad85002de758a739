// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/linux/skin_loader.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/regular_file.h"
#include "platform/linux/trust.h"

// Memory files that may hold code, where the system forbids it by default (Linux 6.3 on);
// older kernels know no such flag and refuse it.
#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace zonvex::linux_platform {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

// A sealed memory file holding the image; -1 when the system gives none.
int MemoryFile(std::span<const unsigned char> image) {
    constexpr unsigned kFlags = MFD_CLOEXEC | MFD_ALLOW_SEALING;
    int fd = memfd_create("SkinH_EL.dll", kFlags | MFD_EXEC);
    if (fd < 0 && errno == EINVAL) fd = memfd_create("SkinH_EL.dll", kFlags);
    if (fd < 0) return -1;
    if (!WriteAll(fd, image) || fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The bytes of a memory file.
std::string MemoryFileBytes(int fd) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

// The folder is the player's alone: made with mode 0700 where missing, and used only when
// it is no link, belongs to the player, lets no one else in (a looser mode of the player's
// own folder is tightened) and lies where no one else can move it (Untrusted).
bool IsPrivateFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(fs::path(folder).parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return !Untrusted(folder, geteuid());
}

}  // namespace

DlSkinLoader::~DlSkinLoader() {
    if (handle_) dlclose(handle_);
    if (memoryCopy_ >= 0) ::close(memoryCopy_);
}

std::optional<Text> DlSkinLoader::privateCopy(std::span<const unsigned char> image) {
    if (memoryCopy_ >= 0) ::close(memoryCopy_);
    memoryCopy_ = MemoryFile(image);
    if (memoryCopy_ >= 0) {
        memoryPath_ = "/proc/self/fd/" + std::to_string(memoryCopy_);
        if (::access(memoryPath_.c_str(), R_OK) == 0) return PathText(memoryPath_);
        ::close(memoryCopy_);  // no /proc to reach it through
        memoryCopy_ = -1;
    }
    memoryPath_.clear();
    return fileCopy({reinterpret_cast<const char*>(image.data()), image.size()});
}

std::optional<Text> DlSkinLoader::fileCopy(std::string_view image) {
    if (!IsPrivateFolder(cacheDirectory_)) return std::nullopt;
    const std::string file = cacheDirectory_ + "/SkinH_EL.dll";
    if (ReadRegularFile(file) == image) return PathText(file);
    // Replaced whole, never changed in place: another running copy may have it loaded.
    const FileContent content{PathText(file), image};
    if (!Files(prefix_).replaceAll({&content, 1})) return std::nullopt;
    return PathText(file);
}

SkinLoader::Result DlSkinLoader::attach(const Text& path, std::span<const unsigned char> skin) {
    if (!handle_) {
        const std::string host = HostPath(path, prefix_);
        // A file another user could swap (it, or a folder above it, is theirs or open to
        // them) is not loaded: the bytes the program checked might not be the ones it loads.
        if (host != memoryPath_ && Untrusted(host, geteuid())) return Result::NotLoadable;
        void* handle = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Memory the system will not run code from: the private copy becomes a file after all.
        if (!handle && !memoryPath_.empty() && host == memoryPath_)
            if (auto file = fileCopy(MemoryFileBytes(memoryCopy_)))
                handle = dlopen(HostPath(*file, prefix_).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return Result::NotLoadable;
        auto entry = reinterpret_cast<AttachFunction>(dlsym(handle, "SkinH_AttachRes"));
        if (!entry) {
            dlclose(handle);
            return Result::NoEntryPoint;
        }
        handle_ = handle;
        attach_ = entry;
    }
    attach_(skin.data(), static_cast<int>(skin.size()), "", 0, 0, 0);
    return Result::Attached;
}

}  // namespace zonvex::linux_platform
