// SPDX-License-Identifier: GPL-3.0-or-later
// Work beside the user-interface thread: whatever becomes of a piece of work — it ends, it
// throws, no thread can be started for it — its apply comes as an event of its own, while
// its owner stands, and the owner is free for the next work afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/window_common/background_work.h"
#include "program/controls.h"

namespace zonvex {
namespace {

constexpr std::string_view kTimer = main_window::kRefreshTimer;

// A BackgroundWork on real threads whose wake-ups the test waits for, as a window system's
// event loop would; `failStarts` thread starts fail with `startFailure` first.
struct Worker {
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    int failStarts = 0;
    std::function<void()> startFailure = [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
    BackgroundWork background{[this] {
                                  std::lock_guard lock(mutex);
                                  ++wakes;
                                  woken.notify_all();
                              },
                              BackgroundWork::Mode::Threads, [this](std::function<void()> body) {
                                  if (failStarts > 0) {
                                      --failStarts;
                                      startFailure();
                                  }
                                  return std::thread(std::move(body));
                              }};

    // Waits for the next wake-up (at most 10 s), then delivers as the event loop would.
    bool deliverOnWake() {
        {
            std::unique_lock lock(mutex);
            if (!woken.wait_for(lock, std::chrono::seconds(10), [&] { return wakes > 0; })) return false;
            --wakes;
        }
        background.deliver();
        return true;
    }
};

TEST(BackgroundWorkTest, WhateverTheWorkDoesItsApplyComesAndTheOwnerIsFreeAgain) {
    const struct {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        {"ends", [] {}},
        {"throws std::runtime_error", [] { throw std::runtime_error("no"); }},
        {"throws std::bad_alloc", [] { throw std::bad_alloc(); }},
        {"throws something that is no exception class", [] { throw 42; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Worker w;
        int applied = 0;
        ASSERT_TRUE(w.background.start(Window::Main, kTimer, c.work, [&] { ++applied; }));
        EXPECT_FALSE(w.background.start(Window::Main, kTimer, [] {}, [] {})) << "busy while the work runs";
        ASSERT_TRUE(w.deliverOnWake());
        EXPECT_EQ(applied, 1);
        EXPECT_FALSE(w.background.outstanding());
        ASSERT_TRUE(w.background.start(Window::Main, kTimer, [] {}, [&] { ++applied; })) << "free again";
        ASSERT_TRUE(w.deliverOnWake());
        EXPECT_EQ(applied, 2);
    }
}

TEST(BackgroundWorkTest, AThreadThatCannotBeStartedCountsAsAWorkThatEndedAtOnce) {
    const struct {
        const char* name;
        std::function<void()> failure;
    } cases[] = {
        {"no thread (std::system_error)", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
        {"no memory for one", [] { throw std::bad_alloc(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Worker w;
        w.failStarts = 1;
        w.startFailure = c.failure;
        bool ran = false;
        int applied = 0;
        bool started = false;
        EXPECT_NO_THROW(started = w.background.start(Window::Main, kTimer, [&] { ran = true; }, [&] { ++applied; }));
        EXPECT_TRUE(started) << "its apply will come";
        EXPECT_EQ(applied, 0) << "not inside the handler that asked, but as an event of its own";
        EXPECT_TRUE(w.background.outstanding());
        ASSERT_TRUE(w.deliverOnWake());
        EXPECT_EQ(applied, 1);
        EXPECT_FALSE(ran);
        ASSERT_TRUE(w.background.start(Window::Main, kTimer, [&] { ran = true; }, [&] { ++applied; })) << "free again";
        ASSERT_TRUE(w.deliverOnWake());
        EXPECT_TRUE(ran);
        EXPECT_EQ(applied, 2);
    }
}

// The owner's going still wins: what a failed work would apply is dropped with it.
TEST(BackgroundWorkTest, FailedWorkOfAnOwnerThatWentIsDropped) {
    Worker w;
    int applied = 0;
    ASSERT_TRUE(w.background.start(Window::Main, kTimer, [] { throw std::bad_alloc(); }, [&] { ++applied; }));
    w.background.timerStopped(Window::Main, kTimer);
    w.failStarts = 1;
    ASSERT_TRUE(w.background.start(Window::Download, {}, [] {}, [&] { ++applied; }));
    w.background.windowClosed(Window::Download);
    ASSERT_TRUE(w.deliverOnWake());
    if (w.background.outstanding()) {
        ASSERT_TRUE(w.deliverOnWake());
    }
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(w.background.outstanding());
}

TEST(BackgroundWorkTest, WorkRunOnRequestIsContainedAlike) {
    BackgroundWork background([] {}, BackgroundWork::Mode::OnRequest);
    int applied = 0;
    ASSERT_TRUE(background.start(Window::Main, kTimer, [] { throw std::bad_alloc(); }, [&] { ++applied; }));
    EXPECT_TRUE(background.runNext());
    background.deliver();
    EXPECT_EQ(applied, 1);
}

}  // namespace
}  // namespace zonvex
