// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading the skin library on Linux.
#include <optional>
#include <span>
#include <string>

#include "platform/interface/platform.h"
#include "platform/linux/paths.h"

namespace zonvex::linux_platform {

// The skin library through dlopen. Its private copy is a sealed memory file, loaded through
// /proc/self/fd/N: no file of it exists that anyone could swap between writing and loading.
// Where the system gives no such file, or will not run code from one, the copy is a file
// in the user's cache folder, used only when that folder has mode 0700, belongs to the
// player and lies where no one else can move it. A load that fails leaves nothing loaded,
// so a later attach() can load from another path.
class DlSkinLoader final : public SkinLoader {
public:
    DlSkinLoader(std::string winePrefix, std::string programDirectory, std::string cacheDirectory)
        : prefix_(std::move(winePrefix)), programDirectory_(std::move(programDirectory)),
          cacheDirectory_(std::move(cacheDirectory)) {}
    ~DlSkinLoader() override;  // unloads the library
    DlSkinLoader(const DlSkinLoader&) = delete;
    DlSkinLoader& operator=(const DlSkinLoader&) = delete;

    Text programDirectory() const override { return PathText(programDirectory_); }
    std::optional<Text> privateCopy(std::span<const unsigned char> image) override;
    Result attach(const Text& path, std::span<const unsigned char> skin) override;
    bool loaded() const override { return handle_ != nullptr; }

private:
    using AttachFunction = int (*)(const unsigned char*, int, const char*, int, int, int);
    std::optional<Text> fileCopy(std::string_view image);

    std::string prefix_, programDirectory_, cacheDirectory_;
    int memoryCopy_ = -1;     // the memory file, open while the loader lives
    std::string memoryPath_;  // /proc/self/fd/N of it; empty when there is none
    void* handle_ = nullptr;
    AttachFunction attach_ = nullptr;
};

}  // namespace zonvex::linux_platform
