// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_common/pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace zonvex {
namespace {

std::vector<unsigned char> Bytes(const Picture& p) { return {p.rgba.begin(), p.rgba.end()}; }

// A picture made smaller: each pixel the mean of what it covers, weighted by alpha, so a
// transparent pixel's colour never shows; at its own size it is unchanged.
TEST(PicturesTest, APictureIsMadeSmallerByTheMeanOfWhatEachPixelCovers) {
    const std::vector<unsigned char> pixels = {
        255, 0, 0, 0,   0, 0, 255, 255,  10, 20, 30, 255,  10, 20, 30, 255,  // a transparent red beside blue
        255, 0, 0, 0,   0, 0, 255, 255,  30, 40, 50, 255,  30, 40, 50, 255,
    };
    const Picture p{4, 2, pixels};
    const struct {
        int width, height;
        std::vector<unsigned char> rgba;
    } cases[] = {
        {4, 2, pixels},
        {2, 1, {0, 0, 255, 128, 20, 30, 40, 255}},
        {1, 1, {13, 20, 112, 191}},
    };
    for (const auto& c : cases) {
        const OwnedPicture smaller = ResizedPicture(p, c.width, c.height);
        EXPECT_EQ(smaller.width, c.width);
        EXPECT_EQ(smaller.height, c.height);
        EXPECT_EQ(smaller.rgba, c.rgba) << c.width << "x" << c.height;
    }
}

// The group-join picture as each scale shows it: its own at 100 %, the one drawn twice as
// large at 200 %, and that one made smaller between (never the small one stretched).
TEST(PicturesTest, TheGroupJoinPictureIsDrawnForTheScale) {
    const Picture once = GroupJoinPicture();
    ASSERT_EQ(once.rgba.size(), 90u * 22u * 4u);
    EXPECT_EQ(GroupJoinPicture(90, 22).rgba, Bytes(once));
    const OwnedPicture twice = GroupJoinPicture(180, 44);
    ASSERT_EQ(twice.rgba.size(), 180u * 44u * 4u);
    EXPECT_NE(twice.rgba, ResizedPicture(once, 180, 44).rgba) << "drawn, not stretched";
    for (const auto& [width, height] : {std::pair{113, 28}, std::pair{135, 33}, std::pair{158, 39}})
        EXPECT_EQ(GroupJoinPicture(width, height).rgba, ResizedPicture(twice.view(), width, height).rgba) << width;
}

}  // namespace
}  // namespace zonvex
