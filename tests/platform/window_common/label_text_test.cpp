// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/window_common/label_text.h"

namespace zonvex {
namespace {

// A label 20 pixels wide (11 characters a line at most) in a window 24 pixels tall (3 lines).
TEST(LabelTextTest, OnlyWhatTheWindowHasRoomForIsLaidOut) {
    const struct {
        const char* what;
        std::u16string caption;
        size_t visible;
    } cases[] = {
        {"empty", u"", 0},
        {"a version", u"1.0.331.601", 11},
        {"three full lines", std::u16string(33, u'9'), 33},
        {"one character more", std::u16string(34, u'9'), 33},
        {"megabytes", std::u16string(1 << 20, u'9'), 33},
        {"three short lines", u"a\nb\nc", 5},
        {"a fourth line", u"a\nb\nc\nd", 5},
        {"nothing but line breaks", std::u16string(1 << 20, u'\n'), 2},
        {"a pair of surrogates across the end", std::u16string(32, u'9') + u"\U0001F600", 32},
        {"a pair of surrogates before the end", std::u16string(31, u'9') + u"\U0001F600" + u"99", 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleLength(std::u16string_view(c.caption), 20, 24), c.visible) << c.what;
}

}  // namespace
}  // namespace zonvex
