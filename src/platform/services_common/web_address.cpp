// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services_common/web_address.h"

#include <algorithm>

#include "text/text.h"

namespace zonvex {

namespace {

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// RFC 3986's unreserved and reserved characters: the ones an address may carry as they are.
bool IsUrlSafe(char c) {
    return IsAsciiAlnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

void AppendEscape(std::string& out, char c) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// A host name (or an IPv6 address in brackets), then an optional ":port".
bool IsHostAndPort(std::string_view authority) {
    size_t end;
    if (!authority.empty() && authority[0] == '[') {
        end = authority.find(']');
        if (end == std::string_view::npos || end == 1) return false;
        for (char c : authority.substr(1, end - 1))
            if (!IsHexDigit(c) && c != ':' && c != '.') return false;
        ++end;
    } else {
        end = std::min(authority.find(':'), authority.size());
        bool named = false;
        for (char c : authority.substr(0, end)) {
            if (IsAsciiAlnum(c)) named = true;
            else if (c != '-' && c != '.' && c != '_') return false;
        }
        if (!named) return false;
    }
    const std::string_view port = authority.substr(end);
    if (port.empty()) return true;
    if (port[0] != ':' || port.size() > 6) return false;
    unsigned long number = 0;
    for (char c : port.substr(1)) {
        if (!IsDigit(c)) return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    return number <= 65535;
}

// Bytes of the character that starts at `at` with a byte of 0x80 or above: a GBK pair, or
// one of GB18030's four-byte sequences (a digit as its second byte).
size_t CharacterLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x81 || lead == 0xFF || at + 1 >= text.size()) return 1;
    if (IsDigit(text[at + 1]) && at + 3 < text.size()) return 4;
    return 2;
}

}  // namespace

std::optional<std::string> WebAddressToOpen(std::string_view link) {
    const size_t colon = link.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = link.substr(0, colon);
    if (!EqualsIgnoringAsciiCase(scheme, "http") && !EqualsIgnoringAsciiCase(scheme, "https")) return std::nullopt;
    if (link.substr(colon + 1, 2) != "//") return std::nullopt;
    // The host part ends where the path, query or fragment starts; none of these bytes can
    // be the second byte of a GBK character.
    const size_t hostAt = colon + 3;
    const size_t end = std::min(link.find_first_of("/?#", hostAt), link.size());
    if (!IsHostAndPort(link.substr(hostAt, end - hostAt))) return std::nullopt;

    std::string address(link.substr(0, end));
    for (size_t at = end; at < link.size();) {
        const char c = link[at];
        if (!IsLeadByte(c)) {
            const bool escape = c == '%' && at + 2 < link.size() && IsHexDigit(link[at + 1]) && IsHexDigit(link[at + 2]);
            if (IsUrlSafe(c) || escape) address += c;
            else AppendEscape(address, c);
            ++at;
            continue;
        }
        const size_t length = CharacterLength(link, at);
        std::string utf8 = TextToUtf8(link.substr(at, length));
        if (utf8.find('?') != std::string::npos) utf8 = "?";  // bytes that are no character
        for (char byte : utf8) AppendEscape(address, byte);
        at += length;
    }
    return address;
}

}  // namespace zonvex
