// SPDX-License-Identifier: GPL-3.0-or-later
// WinHTTP under a name server that never answers: the Linux build's getaddrinfo of the
// tests (tests/e2e/hanging_resolver.c), preloaded into Wine, which looks names up through
// it. The same cases and reasons as the Linux reader's (tests/platform/linux/hanging_resolver_test.cpp).
// The bound checked lies far below the lookup's 20 s: it shows the read did not wait it out.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/windows/winhttp_reader.h"

namespace zonvex::windows_platform {
namespace {

using Clock = std::chrono::steady_clock;

TEST(WinHttpNameLookupTest, AReadByNameEndsByItsDeadlineAndSaysWhy) {
    const struct {
        const char* url;
        ReadFailure failure;
    } cases[] = {
        {"http://pages.test/versions.html", ReadFailure::TimedOut},  // the lookup was given up on
        {"http://unknown.pages.test/", ReadFailure::NoAnswer},       // no such name
    };
    WinHttpReader http;
    for (const auto& c : cases) {
        const auto start = Clock::now();
        const HttpAnswer answer = http.read(c.url);
        EXPECT_EQ(answer.body, "") << c.url;
        EXPECT_EQ(answer.failure, c.failure) << c.url;
        EXPECT_LT(Clock::now() - start, kReadDeadline + std::chrono::seconds(3)) << c.url;
    }
}

}  // namespace
}  // namespace zonvex::windows_platform
