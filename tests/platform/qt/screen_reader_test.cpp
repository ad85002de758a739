// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a screen reader runs, as AT-SPI says on the session bus: run in a private session
// of its own (dbus-run-session), whose accessibility bus a screen reader would start.
#include "platform/qt/screen_reader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <future>

namespace zonvex {
namespace {

// What a screen reader does when it starts or stops (Orca sets it so): started if need be.
bool SetScreenReaderEnabled(bool enabled) {
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
        << QVariant::fromValue(QDBusVariant(enabled));
    return QDBusConnection::sessionBus().call(set, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

bool AccessibilityBusRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
}

TEST(ScreenReaderTest, AtSpiSaysWhetherAScreenReaderRuns) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run in a session of its own: dbus-run-session";
    EXPECT_FALSE(qt::ScreenReaderRunning()) << "no accessibility bus: no screen reader";
    EXPECT_FALSE(AccessibilityBusRuns()) << "asking starts nothing";
    ASSERT_TRUE(SetScreenReaderEnabled(true));
    EXPECT_TRUE(qt::ScreenReaderRunning());
    // As the voice asks it: from a thread of its own.
    EXPECT_TRUE(std::async(std::launch::async, [] { return qt::ScreenReaderRunning(); }).get());
    ASSERT_TRUE(SetScreenReaderEnabled(false));
    EXPECT_FALSE(qt::ScreenReaderRunning());
}

}  // namespace
}  // namespace zonvex
