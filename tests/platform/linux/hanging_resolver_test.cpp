// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl under a name server that never answers (tests/e2e/hanging_resolver.c, linked in:
// every lookup of a .test name hangs 20 s, unknown.*.test fails at once; the Windows reader
// has the same cases in tests/platform/windows/name_lookup_test.cpp). A read by host name ends by its own 5 s
// deadline, lookup included, and aborting ends it at once: neither waits for the lookup.
// The bounds checked lie far below the lookup's 20 s: they show the read did not wait it
// out, they do not measure how fast.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/linux/curl_http.h"

namespace zonvex::linux_platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kHangingName = "http://pages.test/versions.html";

TEST(HangingResolverTest, AReadByNameEndsByItsDeadlineAndSaysWhy) {
    const struct {
        const char* url;
        ReadFailure failure;
    } cases[] = {
        {kHangingName, ReadFailure::TimedOut},                  // the lookup was given up on
        {"http://unknown.pages.test/", ReadFailure::NoAnswer},  // no such name
    };
    CurlHttp http;
    for (const auto& c : cases) {
        const auto start = Clock::now();
        const HttpAnswer answer = http.read(c.url);
        EXPECT_EQ(answer.body, "") << c.url;
        EXPECT_EQ(answer.failure, c.failure) << c.url;
        EXPECT_LT(Clock::now() - start, kReadDeadline + std::chrono::seconds(3)) << c.url;
    }
}

TEST(HangingResolverTest, AbortingEndsAReadWaitingForItsLookupAtOnce) {
    CurlHttp http;
    HttpAnswer answer;
    std::thread reader([&] { answer = http.read(kHangingName); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = Clock::now();
    http.abortReads();
    reader.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(answer.body, "");
}

}  // namespace
}  // namespace zonvex::linux_platform
