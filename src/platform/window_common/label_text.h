// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label shows no more of its caption than its window has room for, whatever a page puts
// in it: only that part is laid out, so a caption of megabytes costs what a screenful does.
// Both window systems cut their labels' captions by this one rule; the program itself keeps
// the whole text.
#include <cstddef>
#include <string_view>

namespace zonvex {

// Labels' lines stand this many layout pixels apart.
inline constexpr int kLabelLinePitch = 12;
// No character of the labels' font is narrower than this many layout pixels.
inline constexpr int kNarrowestCharacter = 2;

// How many UTF-16 units of a caption (its lines broken at "\n") a label `width` layout
// pixels wide can show in a window `height` pixels tall: no more lines than the height
// holds, and no more characters than that many lines of the narrowest character hold.
// Never ends between the two halves of a surrogate pair.
template <typename Char>
size_t VisibleLength(std::basic_string_view<Char> caption, int width, int height) {
    static_assert(sizeof(Char) == 2, "UTF-16 units");
    const size_t lines = static_cast<size_t>(height > 0 ? height : 0) / kLabelLinePitch + 1;
    const size_t perLine = static_cast<size_t>(width > 0 ? width : 0) / kNarrowestCharacter + 1;
    size_t length = caption.size() < lines * perLine ? caption.size() : lines * perLine;
    size_t breaks = 0;
    for (size_t i = 0; i < length; ++i)
        if (caption[i] == Char('\n') && ++breaks == lines) length = i;
    if (length > 0 && length < caption.size() && (caption[length - 1] & 0xFC00) == 0xD800) --length;
    return length;
}

}  // namespace zonvex
