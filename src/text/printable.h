// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values from pages, registries and folder names are shown on a terminal and kept in logs.
// Any of them may hold control characters: on a terminal an escape sequence can move the
// cursor, rewrite what is shown or change the terminal's settings, and in a log a line feed
// splits one record into two.
#include <string>
#include <string_view>

namespace zonvex {

enum class Backslash { AsIs, Escaped };

// UTF-8 text with every control character written as \xNN per byte: C0 controls, DEL, and
// the C1 controls U+0080 to U+009F (two bytes each in UTF-8), which terminals also obey; and
// every byte that is not part of UTF-8 (a file name in another encoding), so that what is
// shown is text. With Backslash::Escaped a "\" is written "\\" as well, so the text reads
// back exactly.
std::string Printable(std::string_view utf8, Backslash backslash = Backslash::AsIs);

}  // namespace zonvex
