// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/screen_reader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace zonvex::qt {

// Each call asks afresh and blocks for up to 1000 ms; nothing is cached, so a screen reader
// started or stopped later is seen by the next call.
bool ScreenReaderRunning() {
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    ask.setAutoStartService(false);
    const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, 1000);
    // An error reply, a timeout or a reply without arguments all count as no screen reader.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return false;
    // The property arrives wrapped in a D-Bus variant, which is unwrapped before the value is read
    // as a bool.
    return answer.arguments().first().value<QDBusVariant>().variant().toBool();
}

}  // namespace zonvex::qt
