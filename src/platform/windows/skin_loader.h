// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading the skin library on Windows.
#include <optional>
#include <span>
#include <string>

#include "platform/interface/platform.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

// The skin library through LoadLibraryW, loaded at the first attach that succeeds and freed
// with the loader. Its private copy lives in PrivateDirectory().
//
// The program's own files never pass through GBK, since a player's folder or account name
// may hold characters GBK lacks (a "?" would even be a wildcard to the file functions): the
// loader keeps their paths as the system gives them. The program's folder is given as ".",
// the current folder, which the host makes the program's own, so the file functions reach
// it from the system's own name for it; a relative path is loaded from the program's folder.
// The private copy's text is a name for the path the loader keeps.
class DllSkinLoader final : public SkinLoader {
public:
    DllSkinLoader() : DllSkinLoader(ProgramDirectory(), PrivateDirectory()) {}
    DllSkinLoader(std::wstring programDirectory, std::wstring privateDirectory)
        : programDirectory_(std::move(programDirectory)), privateDirectory_(std::move(privateDirectory)) {}
    ~DllSkinLoader() override;
    DllSkinLoader(const DllSkinLoader&) = delete;
    DllSkinLoader& operator=(const DllSkinLoader&) = delete;

    Text programDirectory() const override { return "."; }
    std::optional<Text> privateCopy(std::span<const unsigned char> image) override;
    Result attach(const Text& path, std::span<const unsigned char> skin) override;
    bool loaded() const override { return module_ != nullptr; }

private:
    // The library's entry point as the library declares it: 32-bit ints, standard call.
    using AttachFunction = int(__stdcall*)(const unsigned char*, int, const char*, int, int, int);
    // The full path a path text given to attach names.
    std::wstring FullPath(const Text& path) const;

    std::wstring programDirectory_, privateDirectory_;
    std::optional<Text> privateCopyText_;
    void* module_ = nullptr;
    AttachFunction attach_ = nullptr;
};

}  // namespace zonvex::windows_platform
