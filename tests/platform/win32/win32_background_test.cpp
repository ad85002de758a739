// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 window system's part in work beside the user-interface thread: a work whose
// wake-up could not be posted (PostMessageW failing, as on a full message queue) is still
// delivered, and its owner is free again; a work that throws is delivered alike.
#include <gtest/gtest.h>

#include <new>

#include "app/layouts.h"
#include "platform/win32/win32_window_system.h"
#include "program/controls.h"
#include "platform/win32/win32_test_helpers.h"

namespace zonvex {
namespace {

using testing::PumpUntil;
using win32::Win32WindowSystem;

BOOL WINAPI LoseWakeUp(HWND, UINT, WPARAM, LPARAM) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
}

TEST(Win32BackgroundTest, WorksAreDeliveredWhenTheirWakeUpIsLost) {
    Win32WindowSystem ui(Layouts(), [](Window, std::string_view, Event) {});
    ui.setWakePoster(&LoseWakeUp);
    ui.open(Window::Main);
    int applied = 0;
    ASSERT_TRUE(ui.runInBackground(Window::Main, main_window::kRefreshTimer, [] {}, [&] { ++applied; }));
    EXPECT_TRUE(PumpUntil([&] { return applied == 1; }, 5000));
    ASSERT_TRUE(ui.runInBackground(Window::Main, main_window::kRefreshTimer, [] { throw std::bad_alloc(); },
                                   [&] { ++applied; }))
        << "the timer is free again";
    EXPECT_TRUE(PumpUntil([&] { return applied == 2; }, 5000));
    ui.close(Window::Main);
    PumpUntil([&] { return !ui.isOpen(Window::Main); });
}

}  // namespace
}  // namespace zonvex
