// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program hands to the system's "open" action for a link text.
#include <optional>
#include <string>
#include <string_view>

namespace zonvex {

// The address to open for a link text, or nothing when the text is not an http or
// https address with a host. Only these are opened: a page that changes its links must not
// make the desktop start a local program, open a file, or hand the browser anything but one
// address. Every system opens links through this one rule.
//
// Accepted: "http://" or "https://" (the scheme in any letter case) right at the start, then
// a host of ASCII letters, digits, '-', '.' and '_' (or an IPv6 address in brackets) with an
// optional port, then anything. Refused: no "//" ("http:evil", "http:\\evil"), an empty host
// ("http:///x"), a user name before the host ("http://good.test@evil.test"), a backslash or
// any other character in the host part (browsers read "\" as "/", so "http://a.test\@b.test"
// would reach b.test).
//
// The address comes out in ASCII: every byte outside RFC 3986's unreserved and reserved
// characters (a "%" that starts a valid escape is kept) is percent-encoded, so blanks,
// quotes, line breaks, <>\^`{|} and control characters cannot split the command line the
// system builds with it. Chinese characters are taken to UTF-8 first and those bytes
// encoded, as a browser does with an address typed into it (the IRI rule); bytes that are no
// character stand as an encoded "?".
std::optional<std::string> WebAddressToOpen(std::string_view link);

}  // namespace zonvex
