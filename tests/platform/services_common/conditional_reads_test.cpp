// SPDX-License-Identifier: GPL-3.0-or-later
// The conditional-read rule both HTTP readers follow, without a network: what each read
// asks, and what each answer leaves kept.
#include "platform/services_common/conditional_reads.h"

#include <gtest/gtest.h>

namespace zonvex {
namespace {

using namespace std::string_literals;

// Each case pairs a header value as received with what KeptValidator returns. Spaces and tabs at
// either end are trimmed. A value left empty, longer than 1024 bytes, or holding a control byte
// inside (CR, LF, NUL, tab, DEL, ESC) gives nullopt. Bytes above 0x7F pass unchanged, and the
// limit is exact: 1024 'a's are kept, 1025 refused.
TEST(ConditionalReadsTest, OnlyPrintableValidatorsOfAtMost1024BytesAreKept) {
    const struct {
        std::string value;
        std::optional<std::string> kept;
    } cases[] = {
        {"\"v1\"", "\"v1\""},
        {"W/\"abc\"", "W/\"abc\""},
        {"Sat, 12 Dec 2026 10:00:00 GMT", "Sat, 12 Dec 2026 10:00:00 GMT"},
        {" \t\"v1\" \t", "\"v1\""},
        {"\"\xE7\x89\x88\xE6\x9C\xAC\"", "\"\xE7\x89\x88\xE6\x9C\xAC\""},  // bytes beyond ASCII are no control characters
        {std::string(1024, 'a'), std::string(1024, 'a')},
        {std::string(1025, 'a'), std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"\"v1\"\r\nX-Injected: 1", std::nullopt},
        {"\"v1\"\nX-Injected: 1", std::nullopt},
        {"\"v1\"\r", std::nullopt},
        {"\"v\0\"1"s, std::nullopt},
        {"\"v\t1\"", std::nullopt},
        {"\"v1\"\x7f", std::nullopt},
        {"\"v1\x1b[2J\"", std::nullopt},
    };
    // PrintToString escapes the value, so a failing case with CR, NUL or ESC in it still shows
    // which one failed.
    for (const auto& c : cases) EXPECT_EQ(KeptValidator(c.value), c.kept) << testing::PrintToString(c.value);
}

// One read in a sequence: the address, what it should ask, and the answer it gets
// (nothing: the read failed, and the reader calls nothing).
struct Answer {
    // The status and raw header values passed to finish; an empty etag or lastModified stands for
    // a header the answer did not carry, as the cases below use them.
    int status;
    std::string etag, lastModified, body;
};
struct Step {
    std::string url;
    std::vector<std::string> asks;  // the conditional lines beside the no-cache ones
    std::optional<Answer> answer;
    // The body finish must return for this read; not used when answer is empty.
    std::string gives;
};

// Each case runs its steps on a fresh ConditionalReads, checking every read's header lines before
// finishing it. In the first case, the 200 with ETag "v1" is kept, so read 2 asks If-None-Match
// "v1". Its 304 returns the stored "one" and keeps "v1", so read 3 asks the same. A 304 carrying
// no ETag at all still gives "one". When both validators are kept, If-None-Match comes before
// If-Modified-Since.
TEST(ConditionalReadsTest, EachReadAsksAboutTheLastWholeAnswerForItsAddress) {
    // a and b differ only in the query, so what is kept is looked up by the whole address; the
    // last case shows one address never sees the other's validators.
    const std::string a = "http://127.0.0.1:8080/versions", b = "http://127.0.0.1:8080/versions?b";
    const std::string date = "Sat, 12 Dec 2026 10:00:00 GMT", later = "Sun, 13 Dec 2026 10:00:00 GMT";
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"ETag: a 304 gives the stored body again and keeps it",
         {{a, {}, Answer{200, "\"v1\"", "", "one"}, "one"},
          {a, {"If-None-Match: \"v1\""}, Answer{304, "\"v1\"", "", ""}, "one"},
          {a, {"If-None-Match: \"v1\""}, Answer{304, "", "", ""}, "one"}}},
        {"Last-Modified only",
         {{a, {}, Answer{200, "", date, "one"}, "one"}, {a, {"If-Modified-Since: " + date}, Answer{304, "", date, ""}, "one"}}},
        {"both validators",
         {{a, {}, Answer{200, "\"v1\"", date, "one"}, "one"},
          {a, {"If-None-Match: \"v1\"", "If-Modified-Since: " + date}, Answer{304, "", "", ""}, "one"}}},
        {"blanks around a validator are not sent back",
         {{a, {}, Answer{200, " \"v1\"\t", "", "one"}, "one"}, {a, {"If-None-Match: \"v1\""}, std::nullopt, ""}}},
        {"a changed page replaces what was kept, an error page too",
         {{a, {}, Answer{200, "\"v1\"", date, "one"}, "one"},
          {a, {"If-None-Match: \"v1\"", "If-Modified-Since: " + date}, Answer{200, "\"v2\"", "", "two"}, "two"},
          {a, {"If-None-Match: \"v2\""}, Answer{404, "", later, "missing"}, "missing"},
          {a, {"If-Modified-Since: " + later}, Answer{304, "", "", ""}, "missing"}}},
        {"a failed read keeps what was kept",
         {{a, {}, Answer{200, "\"v1\"", "", "one"}, "one"},
          {a, {"If-None-Match: \"v1\""}, std::nullopt, ""},
          {a, {"If-None-Match: \"v1\""}, Answer{304, "", "", ""}, "one"}}},
        {"an answer without validators forgets the address",
         {{a, {}, Answer{200, "\"v1\"", "", "one"}, "one"},
          {a, {"If-None-Match: \"v1\""}, Answer{200, "", "", "plain"}, "plain"},
          {a, {}, Answer{200, "", "", "plain"}, "plain"}}},
        {"an answer whose validators are all refused forgets the address too",
         {{a, {}, Answer{200, "\"v1\"", "", "one"}, "one"},
          {a, {"If-None-Match: \"v1\""}, Answer{200, "\"v2\"\r\nX-Injected: 1", std::string(1025, 'd'), "two"}, "two"},
          {a, {}, std::nullopt, ""}}},
        {"a refused validator is left out, the other kept",
         {{a, {}, Answer{200, "\"v\n1\"", date, "one"}, "one"}, {a, {"If-Modified-Since: " + date}, std::nullopt, ""}}},
        {"a 304 to a read that asked nothing is read like any answer and keeps nothing",
         {{a, {}, Answer{304, "\"x\"", date, ""}, ""}, {a, {}, Answer{304, "\"x\"", "", "its own"}, "its own"}}},
        {"two addresses are kept apart",
         {{a, {}, Answer{200, "\"a1\"", "", "page a"}, "page a"},
          {b, {}, Answer{200, "\"b1\"", "", "page b"}, "page b"},
          {a, {"If-None-Match: \"a1\""}, Answer{304, "", "", ""}, "page a"},
          {b, {"If-None-Match: \"b1\""}, Answer{304, "", "", ""}, "page b"},
          {b, {"If-None-Match: \"b1\""}, Answer{200, "", "", "b plain"}, "b plain"},
          {a, {"If-None-Match: \"a1\""}, Answer{304, "", "", ""}, "page a"},
          {b, {}, std::nullopt, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case, so nothing kept by one case reaches the next.
        ConditionalReads reads;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("read " + std::to_string(i + 1));
            const ConditionalReads::Read read = reads.start(step.url);
            // The two no-cache lines come first on every read, in this order, whatever is kept.
            std::vector<std::string> expected{"Cache-Control: no-cache", "Pragma: no-cache"};
            expected.insert(expected.end(), step.asks.begin(), step.asks.end());
            EXPECT_EQ(read.headers(), expected);
            // With no answer the read is left unfinished, as the reader does when the request
            // fails, so what was kept before stays for the next read.
            if (step.answer) {
                EXPECT_EQ(reads.finish(read, step.answer->status, step.answer->etag, step.answer->lastModified,
                                       step.answer->body),
                          step.gives);
            }
        }
    }
}

// Reads of one address overlap on several threads: a 304 answers the question its read
// asked, so it gives the answer that question was about, whatever another read kept since.
TEST(ConditionalReadsTest, A304GivesTheAnswerItsOwnReadAskedAbout) {
    const std::string url = "http://127.0.0.1:8080/notices";
    ConditionalReads reads;
    reads.finish(reads.start(url), 200, "\"v1\"", "", "one");
    // Both reads start while "v1" is kept, so both ask If-None-Match "v1".
    const ConditionalReads::Read slow = reads.start(url);
    const ConditionalReads::Read fast = reads.start(url);
    // The later read finishes first and replaces what is kept with "v2" and "two".
    EXPECT_EQ(reads.finish(fast, 200, "\"v2\"", "", "two"), "two");
    // The earlier read's 304 still gives "one", the body its own question was about, not "two",
    // which is the one kept now.
    EXPECT_EQ(reads.finish(slow, 304, "", "", ""), "one");
    // Nor does that 304 bring back "v1": the next read asks about "v2".
    EXPECT_EQ(reads.start(url).headers().back(), "If-None-Match: \"v2\"");
}

}  // namespace
}  // namespace zonvex
