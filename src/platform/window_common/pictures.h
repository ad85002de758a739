// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures, one source for every window system: drawn as SVG in
// data/pictures/, rendered at build time and carried as RGBA rows (alpha not premultiplied).
#include <span>
#include <vector>

namespace zonvex {

struct Picture {
    int width = 0, height = 0;
    std::span<const unsigned char> rgba;
};
// A picture that keeps its pixels.
struct OwnedPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Picture view() const { return {width, height, rgba}; }
};

// The custom 32 x 32 colour mouse pointer; its hot spot is at this pixel.
inline constexpr int kPointerHotSpotX = 1, kPointerHotSpotY = 1;
Picture PointerPicture();
// The 90 x 22 picture of the button that opens the chat group's join page; its corners are
// rounded this many pixels.
Picture GroupJoinPicture();
inline constexpr int kGroupJoinPictureRadius = 5;
// The same picture `width` x `height` pixels, as a scaled display shows the button: at most
// 90 x 22 from that picture, anything larger from the one drawn twice as large, made
// smaller (or taken as it is, at 180 x 44), so it stays sharp at every scale.
OwnedPicture GroupJoinPicture(int width, int height);

// A picture made `width` x `height` pixels: each pixel the mean of what it covers of the
// original, weighted by alpha, so that a transparent pixel's colour never shows at an edge.
// Meant for making a picture smaller; at its own size it is unchanged.
OwnedPicture ResizedPicture(const Picture& picture, int width, int height);

}  // namespace zonvex
