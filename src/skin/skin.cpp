// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skin.h"

#include <algorithm>
#include <vector>

namespace zonvex {

namespace {

constexpr std::string_view kLibraryName = "\\SkinH_EL.dll";
constexpr std::string_view kCannotLoad = "无法加载皮肤库 SkinH_EL.dll，或其中没有 SkinH_AttachRes。";

// The file beside the program is used only when its bytes are the program's own library, as
// the program carries it: a Downloads folder holds whatever a browser was made to save, and
// loading a library runs its start-up code.
bool IsOwnLibrary(const FileSystem& files, const Text& path) {
    if (!files.exists(path) || files.isFolder(path)) return false;
    const std::optional<std::string> bytes = files.read(path);
    const std::span<const unsigned char> own = SkinLibraryImage();
    return bytes && std::equal(bytes->begin(), bytes->end(), own.begin(), own.end(),
                               [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

}  // namespace

std::optional<Text> EnsureSkinLibrary(Program& p) {
    FileSystem& files = p.platform.files;
    const Text path = p.platform.skin.programDirectory() + Text(kLibraryName);
    // Whatever stands there is left as it is: a file is never rewritten.
    if (!files.exists(path)) {
        const std::span<const unsigned char> image = SkinLibraryImage();
        const FileContent file{path, {reinterpret_cast<const char*>(image.data()), image.size()}};
        if (files.replaceAll({&file, 1})) files.setHidden(path);
    }
    if (IsOwnLibrary(files, path)) return path;
    return p.platform.skin.privateCopy(SkinLibraryImage());
}

void AttachSkin(Program& p, int number) {
    SkinLoader& loader = p.platform.skin;
    const std::span<const unsigned char> skin = BuiltInSkin(number);
    const std::vector<unsigned char> copy(skin.begin(), skin.end());  // the library keeps nothing of ours
    // Loaded once: every later StartWindow hands its skin to the same library.
    if (loader.loaded() && loader.attach({}, copy) == SkinLoader::Result::Attached) return;
    const std::optional<Text> library = EnsureSkinLibrary(p);
    if (library && loader.attach(*library, copy) == SkinLoader::Result::Attached) return;
    // The program's own file beside it that still cannot be loaded (a system that refuses
    // that folder) stays as it is, and the private copy is loaded instead.
    const std::optional<Text> own = library ? loader.privateCopy(SkinLibraryImage()) : std::nullopt;
    if (own && *own != *library && loader.attach(*own, copy) == SkinLoader::Result::Attached) return;
    p.ui.fatal(Text(kCannotLoad));
}

}  // namespace zonvex
