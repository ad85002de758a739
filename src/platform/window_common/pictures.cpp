// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_common/pictures.h"

#include <algorithm>
#include <cmath>

// ZONVEX_PICTURES is the folder the build rendered the pictures into.
#ifdef _WIN32
#define ZONVEX_READ_ONLY_DATA ".section .rdata,\"dr\"\n"
// On Windows the picture bytes go into the read-only .rdata section and ".text" returns the
// assembler to code afterwards; elsewhere they go into .rodata and ".previous" restores the
// section in use before.
#define ZONVEX_BACK_TO_CODE ".text\n"
#else
#define ZONVEX_READ_ONLY_DATA ".section .rodata\n"
#define ZONVEX_BACK_TO_CODE ".previous\n"
#endif

// Each file is embedded byte for byte between a start and an end label, so its size is end minus
// start; only the first picture is aligned to 16 bytes, and the others follow it directly.
asm(ZONVEX_READ_ONLY_DATA
    ".balign 16\n"
    "zonvex_pointer_rgba:\n"
    " .incbin \"" ZONVEX_PICTURES "/pointer.rgba\"\n"
    "zonvex_pointer_rgba_end:\n"
    "zonvex_group_join_rgba:\n"
    " .incbin \"" ZONVEX_PICTURES "/group_join.rgba\"\n"
    "zonvex_group_join_rgba_end:\n"
    "zonvex_group_join_2x_rgba:\n"
    " .incbin \"" ZONVEX_PICTURES "/group_join_2x.rgba\"\n"
    "zonvex_group_join_2x_rgba_end:\n"
    ZONVEX_BACK_TO_CODE);

// The assembler labels are declared as C arrays so that each span can be built from its start and
// end addresses.
extern "C" const unsigned char zonvex_pointer_rgba[], zonvex_pointer_rgba_end[];
extern "C" const unsigned char zonvex_group_join_rgba[], zonvex_group_join_rgba_end[];
extern "C" const unsigned char zonvex_group_join_2x_rgba[], zonvex_group_join_2x_rgba_end[];

namespace zonvex {

// These sizes must agree with the rendered files: at a different size ResizedPicture finds too few
// bytes and gives a transparent picture.
Picture PointerPicture() { return {32, 32, {zonvex_pointer_rgba, zonvex_pointer_rgba_end}}; }
Picture GroupJoinPicture() { return {90, 22, {zonvex_group_join_rgba, zonvex_group_join_rgba_end}}; }

OwnedPicture GroupJoinPicture(int width, int height) {
    const Picture once = GroupJoinPicture();
    const Picture twice{180, 44, {zonvex_group_join_2x_rgba, zonvex_group_join_2x_rgba_end}};
    // For example, 90 x 22 takes the small picture as it is, while 135 x 33 or 100 x 20 (too wide)
    // scale the 180 x 44 one down.
    return ResizedPicture(width <= once.width && height <= once.height ? once : twice, width, height);
}

OwnedPicture ResizedPicture(const Picture& picture, int width, int height) {
    // Zero or negative sizes become 1, so the result always has at least one pixel.
    OwnedPicture out{std::max(width, 1), std::max(height, 1), {}};
    // At the same size the bytes are copied as they are, without checking their count.
    if (out.width == picture.width && out.height == picture.height) {
        out.rgba.assign(picture.rgba.begin(), picture.rgba.end());
        return out;
    }
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // Original pixels per output pixel; for example, 180 shrunk to 135 gives sx = 1.333.
    const double sx = static_cast<double>(picture.width) / out.width, sy = static_cast<double>(picture.height) / out.height;
    auto at = [&](int x, int y) { return picture.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4; };
    // Too few source bytes for the stated size leave the zero-filled output, a fully transparent
    // picture.
    if (picture.rgba.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) return out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The original's area under this pixel: [x0, x1) x [y0, y1), in its pixels.
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            double sum[4] = {}, area = 0;
            // Starts at the source pixel holding x0 (or y0) and runs while it still begins before
            // x1 (or y1), clipped to the source's edges.
            for (int oy = static_cast<int>(y0); oy < picture.height && oy < y1; ++oy)
                for (int ox = static_cast<int>(x0); ox < picture.width && ox < x1; ++ox) {
                    // The share of this source pixel inside the area; with sx = 1.333 and x = 1,
                    // pixels 1 and 2 each cover 0.667.
                    const double w = (std::min<double>(ox + 1, x1) - std::max<double>(ox, x0)) *
                                     (std::min<double>(oy + 1, y1) - std::max<double>(oy, y0));
                    const unsigned char* p = at(ox, oy);
                    // Colour is weighted by alpha as well as area, so a transparent source pixel
                    // adds no colour.
                    const double alpha = w * p[3];
                    for (int c = 0; c < 3; ++c) sum[c] += alpha * p[c];
                    sum[3] += alpha;
                    area += w;
                }
            unsigned char* q = out.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4;
            // Colour is the alpha-weighted mean; where everything covered is transparent it is 0.
            for (int c = 0; c < 3; ++c) q[c] = sum[3] > 0 ? static_cast<unsigned char>(std::lround(sum[c] / sum[3])) : 0;
            // Alpha is the area-weighted mean of the covered alphas.
            q[3] = area > 0 ? static_cast<unsigned char>(std::lround(sum[3] / area)) : 0;
        }
    return out;
}

}  // namespace zonvex
