// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows' skin: the skin library is written beside the program on its first start,
// loaded once, and handed a built-in skin each time StartWindow is created.
#include <span>

#include "program/program.h"

namespace zonvex {

inline constexpr int kBuiltInSkinCount = 33;
// The skin every StartWindow attaches.
inline constexpr int kStartWindowSkin = 8;

// The skin library's file, as the build made it.
std::span<const unsigned char> SkinLibraryImage();
// A built-in skin's whole file, numbered from 1; empty for any other number.
std::span<const unsigned char> BuiltInSkin(int number);

// Writes the library into the program's folder unless something of its name is there
// already, and gives the path to load it from: that file when its bytes are the library's
// own, else a private copy (the folder could not be written, a folder of that name stands
// there, or the file is another library, such as one a browser saved into a Downloads
// folder); nothing when neither can be had. Whatever stands there is left as it is.
std::optional<Text> EnsureSkinLibrary(Program& p);

// Hands a fresh copy of the built-in skin to the library. When the program's own library
// beside it cannot be loaded or lacks its entry point, the private copy is loaded instead;
// only when that fails too is it fatal.
void AttachSkin(Program& p, int number);

}  // namespace zonvex
