// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both window systems keep alike around the windows their toolkit makes: the layout
// tables and the dispatcher, which windows are open and what each of their timers runs at,
// how many windows still stand (closed ones whose destruction is pending included), and the
// work running beside the windows. A window system derives from it and does only what its
// toolkit does: run and stop a timer, destroy a closed window once the running handler has
// returned, and wake its own thread when work has finished.
//
// `Open` is the window system's record of an open window. It holds `timers`, a map from a
// timer's name to the window system's record of that timer, which holds `int period`: the
// period the timer runs at, 0 while it is stopped.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/interface/window_system.h"
#include "platform/window_common/background_work.h"
#include "platform/window_common/required_control.h"
#include "platform/window_common/window_layouts.h"

namespace zonvex {

template <typename Open>
class WindowBookkeeping : public WindowSystem {
public:
    bool isOpen(Window window) const final { return open_.contains(window); }

    void close(Window window) final {
        auto it = open_.find(window);
        if (it == open_.end()) return;
        for (auto& [name, timer] : it->second.timers) stopTimer(it->second, timer);
        destroyLater(it->second);
        open_.erase(it);
        work_->windowClosed(window);
    }

    void setTimerPeriod(Window window, std::string_view name, int ms) final {
        RequireControl(layout(window), name);
        auto it = open_.find(window);
        if (it == open_.end()) return;
        auto t = it->second.timers.find(name);
        if (t == it->second.timers.end()) return;
        if (ms <= 0) {
            stopTimer(it->second, t->second);
            t->second.period = 0;
            work_->timerStopped(window, name);
        } else if (t->second.period != ms) {
            runTimer(it->second, t->second, ms);
            t->second.period = ms;
        }
    }

    bool runInBackground(Window window, std::string_view control, std::function<void()> work,
                         std::function<void()> apply) final {
        if (!control.empty()) RequireControl(layout(window), control);
        if (!isOpen(window) || !work_->start(window, control, std::move(work), std::move(apply))) return false;
        workStarted();
        return true;
    }

protected:
    using Timer = typename decltype(Open::timers)::mapped_type;

    // `wake` is BackgroundWork's: called from any thread once a work has finished, it makes
    // the user-interface thread call deliverWork() soon.
    WindowBookkeeping(std::span<const WindowLayout> layouts, Dispatcher dispatch, std::function<void()> wake)
        : layouts_(layouts), dispatch_(std::move(dispatch)), work_(std::in_place, std::move(wake)) {}
    ~WindowBookkeeping() override = default;
    WindowBookkeeping(const WindowBookkeeping&) = delete;
    WindowBookkeeping& operator=(const WindowBookkeeping&) = delete;

    // Waits for the workers still running and drops what they find. A window system calls
    // this first in its destructor, while what its `wake` uses still stands; nothing is
    // delivered afterwards.
    void endWork() { work_.reset(); }

    // On the user-interface thread: applies the finished works whose owner still stands.
    void deliverWork() {
        if (work_) work_->deliver();
    }
    // Whether a work was started and has not been delivered (or dropped) yet.
    bool workOutstanding() const { return work_ && work_->outstanding(); }

    const WindowLayout& layout(Window window) const { return LayoutOf(layouts_, window); }

    // The toolkit has made a window: it is open, and stands until windowGone.
    Open& opened(Window window) {
        ++standing_;
        return open_[window];
    }
    // The toolkit has destroyed a window; `stillOpen` is the window it still was open as, if
    // the program had not closed it (the system did). True when it was the last one standing.
    bool windowGone(std::optional<Window> stillOpen) {
        if (stillOpen) {
            open_.erase(*stillOpen);
            if (work_) work_->windowClosed(*stillOpen);
        }
        return --standing_ == 0;
    }
    // How many windows stand.
    int standing() const { return standing_; }

    // What the toolkit does. A timer runs at `ms` from now (it may be running at another
    // period); a timer stops (it may be stopped already).
    virtual void runTimer(Open&, Timer&, int ms) = 0;
    virtual void stopTimer(Open&, Timer&) = 0;
    // The window has been closed: it goes once the running handler has returned to the event
    // loop. Its record goes now.
    virtual void destroyLater(Open&) = 0;
    // A work has been started.
    virtual void workStarted() {}

    const std::span<const WindowLayout> layouts_;
    const Dispatcher dispatch_;
    std::map<Window, Open> open_;

private:
    int standing_ = 0;
    std::optional<BackgroundWork> work_;
};

}  // namespace zonvex
