// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/label_lines.h"

#include <algorithm>
#include <cwctype>

namespace zonvex::win32 {

namespace {

// Marks that never begin a line.
constexpr wchar_t kNoLineStart[] = L"，。、：；！？）」』》〉…,.:;!?)";

}  // namespace

std::vector<std::wstring> LabelLines(HDC dc, std::wstring_view caption, int width) {
    // Every character except a zero-width mark is at least a pixel wide, so width + 1 characters
    // always cover whatever can fit.
    const size_t mostInALine = static_cast<size_t>(std::max(width, 0)) + 1;
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        size_t end = caption.find(L'\n', start);
        std::wstring_view rest = caption.substr(start, end == std::wstring_view::npos ? end : end - start);
        // Dropping a trailing CR makes CR LF break the same way as a bare LF.
        if (rest.ends_with(L'\r')) rest.remove_suffix(1);
        do {
            int fit = 0;
            SIZE size;
            GetTextExtentExPointW(dc, rest.data(), static_cast<int>(std::min(rest.size(), mostInALine)), width, &fit,
                                  nullptr, &size);
            // At least one character is taken even when nothing fits, so the loop always moves
            // forward. An empty line still yields one empty string.
            size_t take = std::clamp<size_t>(static_cast<size_t>(fit), 1, std::max<size_t>(rest.size(), 1));
            auto asciiWord = [](wchar_t c) { return c < 0x80 && iswalnum(c); };
            // When the break falls inside an ASCII word, it moves back to just after the last
            // space that fits. For example, "ab cdef" fitting five characters becomes "ab ", then
            // "cdef".
            if (take < rest.size() && asciiWord(rest[take - 1]) && asciiWord(rest[take])) {
                size_t space = rest.substr(0, take).find_last_of(L' ');
                if (space != std::wstring_view::npos && space > 0) take = space + 1;
            } else if (take > 1 && take < rest.size() && std::wstring_view(kNoLineStart).find(rest[take]) != std::wstring_view::npos) {
                --take;  // a closing mark goes down with the character before it
            }
            lines.emplace_back(rest.substr(0, std::min(take, rest.size())));
            rest.remove_prefix(std::min(take, rest.size()));
        } while (!rest.empty());
        if (end == std::wstring_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace zonvex::win32
