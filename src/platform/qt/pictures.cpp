// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/pictures.h"

#include <QImage>

#include "platform/window_common/pictures.h"

namespace zonvex::qt {

namespace {

QPixmap ToPixmap(const Picture& picture) {
    QImage image(picture.rgba.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGBA8888);
    return QPixmap::fromImage(image.copy());
}

}  // namespace

QCursor CustomPointer() { return QCursor(ToPixmap(PointerPicture()), kPointerHotSpotX, kPointerHotSpotY); }

QIcon GroupJoinPicture() {
    QIcon icon(ToPixmap(zonvex::GroupJoinPicture()));
    // Drawn twice as large for scaled displays: Qt takes it from 150 % on (made smaller there).
    const OwnedPicture twice = zonvex::GroupJoinPicture(180, 44);
    QPixmap sharp = ToPixmap(twice.view());
    sharp.setDevicePixelRatio(2);
    icon.addPixmap(sharp);
    return icon;
}

}  // namespace zonvex::qt
