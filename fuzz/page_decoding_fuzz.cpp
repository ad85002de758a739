// SPDX-License-Identifier: GPL-3.0-or-later
// A page's bytes as read: UTF-8 to GB18030 (all or nothing), cut at the first zero byte;
// any bytes as a system's name: to a text and back unchanged, through UTF-8 and UTF-16; and
// any text to UTF-8 and back.
#include <cstdlib>

#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zonvex::Text page = zonvex::UpToFirstZero(zonvex::Utf8ToGb18030(bytes));
    if (page.find('\0') != zonvex::Text::npos) abort();
    const zonvex::Text name = zonvex::Utf8ToText(bytes);
    if (zonvex::TextToUtf8(name) != bytes) abort();
    if (zonvex::Utf16ToText(zonvex::TextToUtf16(name)) != name) abort();
    std::string utf8 = zonvex::TextToUtf8(bytes);
    (void)zonvex::Utf8ToText(utf8);
    return 0;
}
