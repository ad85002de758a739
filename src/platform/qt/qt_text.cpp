// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_text.h"

#include <QString>

#include <string>

namespace zonvex::qt {

QString ToQString(const Text& text) {
    // The QString constructor copies these units, so the temporary string may end when the call
    // returns.
    const std::u16string units = TextToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

Text FromQString(const QString& text) {
    // size() counts UTF-16 units, the same count as the utf16() buffer holds.
    return Utf16ToText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

}  // namespace zonvex::qt
