// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding conversion through iconv, as the GNU C library provides it.
#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "text/code_points.h"
#include "text/text.h"

namespace zonvex {

namespace {

// Runs iconv over the whole input. On a sequence it cannot convert (or one cut short at the
// end), onError(rest, out) decides: it appends what stands for the sequence to `out` and
// returns how many input bytes it stood for, or -1 to give up altogether.
template <typename OnError>
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, OnError onError) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // One call converts as much as the output has room for, and each call has a set-up cost:
    // start with room for the whole input and grow only when that is not enough.
    out.assign(in.size() + 16, '\0');
    size_t used = 0;
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        std::string replacement;
        long skip = onError(std::string_view(inPtr, inLeft), replacement);
        if (skip < 0) {
            ok = false;
            break;
        }
        if (used + replacement.size() > out.size()) out.resize((used + replacement.size()) * 2);
        std::memcpy(out.data() + used, replacement.data(), replacement.size());
        used += replacement.size();
        inPtr += skip;
        inLeft -= static_cast<size_t>(skip);
    }
    out.resize(used);
    iconv_close(cd);
    return ok;
}

std::string_view Bytes(std::u32string_view codePoints) {
    return {reinterpret_cast<const char*>(codePoints.data()), codePoints.size() * sizeof(char32_t)};
}

// GB18030 that holds none of the program's own codes, as code points appended to `out`; a
// byte that starts no code gives "?".
void AppendCodePoints(std::string_view gb18030, std::u32string& out) {
    if (gb18030.empty()) return;
    std::string utf32;
    Convert("UTF-32LE", "GB18030", gb18030, utf32, [](std::string_view, std::string& replacement) {
        const char32_t unknown = U'?';
        replacement.assign(reinterpret_cast<const char*>(&unknown), sizeof unknown);
        return 1L;
    });
    const size_t start = out.size();
    out.resize(start + utf32.size() / sizeof(char32_t));
    std::memcpy(out.data() + start, utf32.data(), utf32.size() / sizeof(char32_t) * sizeof(char32_t));
}

}  // namespace

Text Utf8ToGb18030(std::string_view utf8) {
    std::string out;
    if (!Convert("GB18030", "UTF-8", utf8, out, [](std::string_view, std::string&) { return -1L; })) return {};
    return out;
}

namespace text_detail {

std::u32string TextToCodePoints(std::string_view text) {
    std::u32string codePoints;
    codePoints.reserve(text.size());
    // iconv reads the runs between the program's own codes, which it does not know.
    size_t run = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text.substr(at));
        const std::optional<uint32_t> number = length == 4 ? FourByteNumber(text.substr(at)) : std::nullopt;
        const std::optional<char32_t> unit = number ? UnitOfOwnCode(*number) : std::nullopt;
        if (unit) {
            AppendCodePoints(text.substr(run, at - run), codePoints);
            codePoints += *unit;
            run = at + length;
        }
        at += length;
    }
    AppendCodePoints(text.substr(run), codePoints);
    return codePoints;
}

Text CodePointsToText(std::u32string_view codePoints) {
    std::string text;
    Convert("GB18030", "UTF-32LE", Bytes(codePoints), text, [](std::string_view rest, std::string& replacement) {
        char32_t c;
        std::memcpy(&c, rest.data(), sizeof c);
        if (const std::optional<uint32_t> own = OwnCodeOf(c)) AppendFourByteCode(replacement, *own);
        else replacement = "?";  // no code point at all
        return static_cast<long>(sizeof c);
    });
    return text;
}

}  // namespace text_detail

}  // namespace zonvex
