// SPDX-License-Identifier: GPL-3.0-or-later
// What is handed to the system's "open" action for a link text: the same rule on every system.
#include "platform/services_common/web_address.h"

#include <gtest/gtest.h>

namespace zonvex {
namespace {

// Each case pairs a link text with what WebAddressToOpen returns. It gives nullopt for anything
// that is not http or https, in any letter case, followed by "//" and a host, with nothing before
// the scheme. A host is refused when empty or only dots, or when it carries user info or an '@', a
// backslash, a blank, a quote, non-ASCII letters, or a port that is not digits or is 99999. An
// empty port after ':' passes.
TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    const struct {
        const char* link;
        // What is accepted comes back with its scheme untouched. In the rest, space, quote, tab,
        // CR, LF, control bytes, DEL and <>\^`{|} are percent-encoded in upper-case hex. A '%' not
        // followed by two hex digits becomes %25, while a valid escape stays as written. The
        // characters -._~:/?#[]@!$&'()*+,;= pass as they are.
        std::optional<std::string> opened;
    } cases[] = {
        {"http://example.test/b", "http://example.test/b"},
        {"HTTPS://example.test/a", "HTTPS://example.test/a"},
        {"Http://example.test", "Http://example.test"},
        {"http://127.0.0.1:8080/cf?x=1&y=%2F#top", "http://127.0.0.1:8080/cf?x=1&y=%2F#top"},
        {"http://[::1]:80/", "http://[::1]:80/"},
        {"https://dl_1.example-cdn.test:/a", "https://dl_1.example-cdn.test:/a"},
        {"http://example.test?q", "http://example.test?q"},
        {"http://example.test#f", "http://example.test#f"},
        // not a web address
        {"", std::nullopt},
        {"无", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"file://C:/Windows/System32/calc.exe", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"/usr/bin/xterm", std::nullopt},
        {"C:\\a.exe", std::nullopt},
        {"\\\\server\\share\\a.exe", std::nullopt},
        {"httpx://a", std::nullopt},
        {"ftp://example.test/", std::nullopt},
        {" http://example.test", std::nullopt},
        {"www.example.test", std::nullopt},
        // no host, or a host that is not one
        {"http:", std::nullopt},
        {"http:evil.test", std::nullopt},
        {"http:/evil.test", std::nullopt},
        {"http:\\\\evil.test", std::nullopt},
        {"http:/\\evil.test", std::nullopt},
        {"http://", std::nullopt},
        {"http:///x", std::nullopt},
        {"http://:80/", std::nullopt},
        {"http://.../", std::nullopt},
        {"http://good.test@evil.test/", std::nullopt},
        {"http://user:pw@example.test/", std::nullopt},
        {"http://evil.test\\@good.test/", std::nullopt},
        {"http://example.test\\x", std::nullopt},
        {"http://exa mple.test/", std::nullopt},
        {"http://\"example.test/", std::nullopt},
        {"http://example.test%2F@evil.test/", std::nullopt},
        {"http://穿越火线.test/", std::nullopt},
        {"http://example.test:99999/", std::nullopt},
        {"http://example.test:8x/", std::nullopt},
        {"http://[]/", std::nullopt},
        {"http://[::1/", std::nullopt},
        {"http://[::1]x/", std::nullopt},
        // what could split the command line the system builds is encoded
        {"http://example.test/a\" --user-data-dir=\"x", "http://example.test/a%22%20--user-data-dir=%22x"},
        {"http://example.test/a b\tc", "http://example.test/a%20b%09c"},
        {"http://example.test/a\r\nb", "http://example.test/a%0D%0Ab"},
        {"http://example.test/<>\\^`{|}", "http://example.test/%3C%3E%5C%5E%60%7B%7C%7D"},
        {"http://example.test/50%", "http://example.test/50%25"},
        {"http://example.test/%zz%4", "http://example.test/%25zz%254"},
        {"http://example.test/%41%e4", "http://example.test/%41%e4"},
        {"http://example.test/-._~:/?#[]@!$&'()*+,;=", "http://example.test/-._~:/?#[]@!$&'()*+,;="},
        {"http://example.test/\x7f\x01", "http://example.test/%7F%01"},
        // Chinese characters as UTF-8, whatever their second byte is in GBK ('\', '@', '^', '|')
        {"http://dl.example.test/cf/穿越火线_体验服.exe",
         "http://dl.example.test/cf/%E7%A9%BF%E8%B6%8A%E7%81%AB%E7%BA%BF_%E4%BD%93%E9%AA%8C%E6%9C%8D.exe"},
        {"http://example.test/?q=俓園區億", "http://example.test/?q=%E4%BF%93%E5%9C%92%E5%8D%80%E5%84%84"},
        {"http://example.test/\x81", "http://example.test/%3F"},
        {"http://example.test/\xff?", "http://example.test/%3F?"},
        {"http://example.test/😀", "http://example.test/%F0%9F%98%80"},  // a four-byte GB18030 character
    };
    // Non-ASCII text is expected as UTF-8 and encoded byte by byte. A byte that starts no valid
    // UTF-8 sequence, such as \x81 or \xff, is replaced by %3F, the encoding of '?'. So one bad
    // byte gives one %3F, and a real '?' after it is kept as the query mark.
    for (const auto& c : cases) EXPECT_EQ(WebAddressToOpen(c.link), c.opened) << c.link;
    // The length 23 keeps the NUL byte, where a C string would end; WebAddressToOpen must encode
    // it as %00 rather than stop there.
    const std::string withZero("http://example.test/a\0b", 23);
    EXPECT_EQ(WebAddressToOpen(withZero), "http://example.test/a%00b");
}

}  // namespace
}  // namespace zonvex
