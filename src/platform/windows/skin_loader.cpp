// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/windows/skin_loader.h"
#include "platform/windows/files.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

DllSkinLoader::~DllSkinLoader() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

std::optional<Text> DllSkinLoader::privateCopy(std::span<const unsigned char> image) {
    if (privateDirectory_.empty()) return std::nullopt;
    // Its parent, %LOCALAPPDATA%, exists for every user; only our folder is made.
    CreateDirectoryW(privateDirectory_.c_str(), nullptr);
    const std::wstring file = privateDirectory_ + L"\\SkinH_EL.dll";
    const std::string_view wanted(reinterpret_cast<const char*>(image.data()), image.size());
    // Replaced whole, never changed in place: another running copy may have it loaded (and
    // then the replacement fails, since a loaded library cannot be replaced).
    const WideFileContent content{file, wanted};
    if (ReadRegularFile(file) != wanted && !ReplaceAll({&content, 1})) return std::nullopt;
    privateCopyText_ = Narrow(file);
    return privateCopyText_;
}

std::wstring DllSkinLoader::FullPath(const Text& path) const {
    if (path == privateCopyText_) return privateDirectory_ + L"\\SkinH_EL.dll";
    const bool relative = !path.starts_with('\\') && !path.starts_with('/') && !(path.size() > 1 && path[1] == ':');
    if (!relative) return Wide(path);
    return programDirectory_ + L"\\" + Wide(path.starts_with(".\\") ? std::string_view(path).substr(2) : path);
}

SkinLoader::Result DllSkinLoader::attach(const Text& path, std::span<const unsigned char> skin) {
    if (!module_) {
        HMODULE module = LoadLibraryW(FullPath(path).c_str());
        if (!module) return Result::NotLoadable;
        auto entry = reinterpret_cast<AttachFunction>(reinterpret_cast<void*>(GetProcAddress(module, "SkinH_AttachRes")));
        if (!entry) {
            FreeLibrary(module);
            return Result::NoEntryPoint;
        }
        module_ = module;
        attach_ = entry;
    }
    attach_(skin.data(), static_cast<int>(skin.size()), "", 0, 0, 0);
    return Result::Attached;
}

}  // namespace zonvex::windows_platform
