// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both systems' page readers must make of the same answers. Each reader's test serves
// the paths below from a server of its own on 127.0.0.1 and checks every case.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/interface/platform.h"

namespace zonvex::testing {

struct PageReaderCase {
    std::string_view path;
    std::string_view body;                // what the read gives: empty for a failed read
    std::optional<ReadFailure> failure;   // why it failed, if it did
};

// The paths a reader's test server answers:
//   /page      200, the body "hello你" in UTF-8
//   /hops/N    N redirects to /hops/N-1, then 200 "arrived" at /hops/0
//   /loop      a redirect to itself
//   /to-file   a redirect to a file: address
//   /huge      a body of 100 MiB, far beyond what any page may be
//   anything else: 404
inline constexpr PageReaderCase kPageReaderCases[] = {
    {"/page", "hello\xE4\xBD\xA0", std::nullopt},
    {"/nothing", "", ReadFailure::HttpError},  // an error page is no page
    {"/hops/5", "arrived", std::nullopt},      // kMaxRedirects redirects are followed
    {"/hops/6", "", ReadFailure::Other},       // one more is not
    {"/loop", "", ReadFailure::Other},
    {"/to-file", "", ReadFailure::Other},      // redirects lead to web addresses only
    {"/huge", "", ReadFailure::TooLarge},
};
static_assert(kMaxRedirects == 5, "the /hops cases count five redirects");

// Addresses no reader may read, whatever serves them.
inline constexpr std::string_view kUnreadableAddresses[] = {
    "file:///etc/passwd", "file:///C:/windows/win.ini", "ftp://127.0.0.1/", "not an address", "",
};

// Reads every case's path, as `url` makes it an address of the test's server, a port nothing
// listens on, and every unreadable address, and checks what each read came to.
template <class UrlOf>
void ExpectEveryPageReaderCase(Http& http, UrlOf url, int closedPort) {
    for (const PageReaderCase& c : kPageReaderCases) {
        const HttpAnswer answer = http.read(url(std::string(c.path)));
        EXPECT_EQ(answer.body, c.body) << c.path;
        EXPECT_EQ(answer.failure, c.failure) << c.path;
    }
    EXPECT_EQ(http.read("http://127.0.0.1:" + std::to_string(closedPort) + "/").failure, ReadFailure::Refused);
    for (std::string_view address : kUnreadableAddresses) {
        const HttpAnswer answer = http.read(std::string(address));
        EXPECT_EQ(answer.body, "") << address;
        EXPECT_EQ(answer.failure, ReadFailure::Other) << address;
    }
}

}  // namespace zonvex::testing
