// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/screen_reader.h"

#include <gtest/gtest.h>

namespace zonvex::windows_platform {
namespace {

// What the system answers, for the stand-in below: whether the call succeeds, and the flag.
struct Answer {
    BOOL succeeds, running;
};
Answer answer;
UINT askedFor = 0;

BOOL WINAPI StandIn(UINT action, UINT, PVOID value, UINT) {
    askedFor = action;
    *static_cast<BOOL*>(value) = answer.running;
    return answer.succeeds;
}

// Windows says whether a screen reader runs (screen readers set it while they run); a
// system that does not answer has none.
TEST(ScreenReaderTest, TheSystemSaysWhetherAScreenReaderRuns) {
    const struct {
        Answer answer;
        bool running;
    } cases[] = {{{TRUE, TRUE}, true}, {{TRUE, FALSE}, false}, {{FALSE, TRUE}, false}};
    for (const auto& c : cases) {
        answer = c.answer;
        EXPECT_EQ(ScreenReaderRunning(&StandIn), c.running) << c.answer.succeeds << c.answer.running;
        EXPECT_EQ(askedFor, static_cast<UINT>(SPI_GETSCREENREADER));
    }
    // The system's own answer: what a screen reader sets, for this session only.
    BOOL before = FALSE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETSCREENREADER, 0, &before, 0));
    EXPECT_EQ(ScreenReaderRunning(), before != FALSE);
    if (!SystemParametersInfoW(SPI_SETSCREENREADER, TRUE, nullptr, 0)) GTEST_SKIP() << "the system cannot be told";
    EXPECT_TRUE(ScreenReaderRunning());
    SystemParametersInfoW(SPI_SETSCREENREADER, before, nullptr, 0);
    EXPECT_EQ(ScreenReaderRunning(), before != FALSE);
}

}  // namespace
}  // namespace zonvex::windows_platform
