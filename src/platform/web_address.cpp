// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_address.h"

#include "text/text.h"

namespace zonvex {

// Only the text before the first colon is checked, so "HTTPS:anything" is true here, with no "//"
// or host required.
bool IsWebAddress(std::string_view target) {
    const size_t colon = target.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = target.substr(0, colon);
    return EqualsIgnoringAsciiCase(scheme, "http") || EqualsIgnoringAsciiCase(scheme, "https");
}

}  // namespace zonvex
