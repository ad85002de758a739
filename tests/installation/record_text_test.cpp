// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/record_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace zonvex {
namespace {

// Fields may hold tabs, line breaks, backslashes and carriage returns, and a line may be a single
// empty field. The text parses back to the same lines under its own header only.
TEST(RecordTextTest, AnyFieldReadsBackAndOnlyAWholeRecordIsOne) {
    const std::vector<RecordLine> lines = {{"a", "tab\there", "line\nbreak", "back\\slash\r"}, {""}, {"only"}};
    const std::string text = RecordText("kind 1", lines);
    EXPECT_EQ(ParseRecord(text, "kind 1"), lines);
    EXPECT_FALSE(ParseRecord(text, "kind 2")) << "another kind";
    EXPECT_FALSE(ParseRecord(text.substr(0, text.size() - 1), "kind 1")) << "cut before its last line feed";
    EXPECT_FALSE(ParseRecord("kind 1\nx\\q\nend\n", "kind 1")) << "an escape that is none";
    EXPECT_FALSE(ParseRecord("kind 1\nx\\\nend\n", "kind 1")) << "a backslash at the end of a field";
    // A header followed at once by its end is a whole record: it parses to an empty list, not to a
    // failure.
    EXPECT_EQ(ParseRecord("kind 1\nend\n", "kind 1"), std::vector<RecordLine>{}) << "an empty record is whole";
}

#ifndef _WIN32
// Each offset is looked for from position 19, right after the seconds. St John's offset begins
// "-0" in both seasons (-0330 or -0230).
TEST(RecordTextTest, TheTimeIsLocalWithItsOffsetFromUtc) {
    const char* const zones[][2] = {{"Asia/Shanghai", "+0800"}, {"UTC", "+0000"}, {"America/St_Johns", "-0"}};
    // TZ is saved and restored, with tzset after each change, so later tests see the zone they
    // started with.
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    for (const auto& [zone, offset] : zones) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        const std::string now = LocalTimeText();
        EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4})"))) << now;
        EXPECT_NE(now.find(offset, 19), std::string::npos) << zone << ": " << now;
    }
    if (before) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}
#endif

}  // namespace
}  // namespace zonvex
