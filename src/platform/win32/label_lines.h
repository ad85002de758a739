// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a label on Windows breaks its caption into lines.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace zonvex::win32 {

// A caption's lines as a label shows them in the font selected into `dc`: broken at CR LF
// (or a bare LF), and wrapped to `width` device pixels between characters (an ASCII word is
// kept whole when it can be; a closing mark never begins a line). Each line measures no
// more characters than the width can hold (only a zero-width mark is narrower than a
// pixel), so the time taken follows the caption's length.
std::vector<std::wstring> LabelLines(HDC dc, std::wstring_view caption, int width);

}  // namespace zonvex::win32
