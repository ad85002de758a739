// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/pictures.h"

#include "platform/win32_drawing/drawing.h"

namespace zonvex::win32 {

namespace {

// A 32-bit bitmap of a picture, top row first: premultiplied for drawing with alpha, or
// straight, with an empty mask of its size, for a pointer.
HBITMAP BitmapOf(const Picture& picture, HBITMAP* mask) {
    const bool premultiply = mask == nullptr;
    unsigned char* out = nullptr;
    HBITMAP bitmap = CreateTopDownBitmap(picture.width, picture.height, &out);
    if (!bitmap) return nullptr;
    const unsigned char* in = picture.rgba.data();
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < pixels && (i + 1) * 4 <= picture.rgba.size(); ++i, in += 4, out += 4) {
        const unsigned a = premultiply ? in[3] : 255;
        out[0] = static_cast<unsigned char>(in[2] * a / 255);
        out[1] = static_cast<unsigned char>(in[1] * a / 255);
        out[2] = static_cast<unsigned char>(in[0] * a / 255);
        out[3] = in[3];
    }
    if (mask) *mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
    return bitmap;
}

}  // namespace

HBITMAP CreatePictureBitmap(const Picture& picture) { return BitmapOf(picture, nullptr); }

HCURSOR CreatePointer() {
    HBITMAP mask = nullptr;
    HBITMAP color = BitmapOf(PointerPicture(), &mask);
    ICONINFO info{FALSE, kPointerHotSpotX, kPointerHotSpotY, mask, color};
    HCURSOR cursor = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    return cursor;
}

}  // namespace zonvex::win32
