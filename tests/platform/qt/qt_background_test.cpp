// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window system's part in work beside the user-interface thread: a work that throws
// on a real worker still has its apply delivered by the event loop, and a window whose
// deletion was pending when its window system went reports to nobody (the sanitizer builds
// would see a call into the freed window system).
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "app/layouts.h"
#include "platform/qt/qt_window_system.h"
#include "program/controls.h"

namespace zonvex {
namespace {

void NoHandlers(Window, std::string_view, Event) {}

TEST(QtBackgroundTest, AWorkThatThrowsIsAppliedByTheEventLoop) {
    qt::QtWindowSystem ui(Layouts(), NoHandlers);
    ui.open(Window::Main);
    int applied = 0;
    ASSERT_TRUE(ui.runInBackground(Window::Main, main_window::kRefreshTimer, [] { throw std::bad_alloc(); },
                                   [&] { ++applied; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return applied == 1; }, 5000));
    EXPECT_TRUE(ui.runInBackground(Window::Main, main_window::kRefreshTimer, [] {}, [&] { ++applied; }))
        << "the timer is free again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return applied == 2; }, 5000));
}

TEST(QtBackgroundTest, AWindowThatGoesAfterItsWindowSystemReportsToNobody) {
    auto ui = std::make_unique<qt::QtWindowSystem>(Layouts(), NoHandlers);
    ui->open(Window::Start);
    ui->open(Window::Download);
    QPointer<QWidget> closing = ui->widget(Window::Download);
    ui->close(Window::Download);  // deleted once the event loop runs again
    ASSERT_TRUE(closing);
    ui.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing) << "deleted, and its end reached no freed window system";
}

}  // namespace
}  // namespace zonvex
