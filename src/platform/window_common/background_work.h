// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What runInBackground promises, kept once for every window system: each work runs on a
// thread of its own, and its result is applied on the user-interface thread only while the
// window or timer that asked for it still stands. Whatever becomes of the work — it ends,
// it throws, no thread can be started for it — its `apply` comes, as an event of its own,
// and its owner is free again afterwards. The window system wakes its own thread in its own
// way (a queued call in Qt, a posted message on Windows) and reports the owners that go.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/interface/window_system.h"

namespace zonvex {

class BackgroundWork {
public:
    enum class Mode {
        Threads,    // each work runs on a thread of its own
        OnRequest,  // works wait until runNext() runs them (the fake window system of the tests)
    };
    // Starts a thread running `body`; throws when none can be started (std::thread throws
    // std::system_error). The default is std::thread; tests give one that fails.
    using StartThread = std::function<std::thread(std::function<void()> body)>;

    // `wake` is called from a worker once its work is done, from any thread (and from the
    // user-interface thread when no thread could be started); it must make the
    // user-interface thread call deliver() soon.
    explicit BackgroundWork(std::function<void()> wake, Mode mode = Mode::Threads, StartThread startThread = {});
    // Waits for the workers still running; whatever they find is dropped. Their reads must
    // have been ended first (the readers' abortReads), so this never waits out a slow server.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // As WindowSystem::runInBackground. An exception `work` throws ends the work there (its
    // `apply` still comes); a thread that cannot be started counts as a work that ended at
    // once. Neither reaches the caller.
    bool start(Window, std::string_view control, std::function<void()> work, std::function<void()> apply);
    // On the user-interface thread: applies the finished works, in the order they finished,
    // whose owner still stands, and drops the others.
    void deliver();
    // Whether a work was started and has not been delivered (or dropped) yet: a window
    // system whose wake-up can be lost calls deliver() again while this holds.
    bool outstanding() const { return !jobs_.empty(); }
    // The window has gone, or the timer was stopped: what their work finds is dropped.
    void windowClosed(Window);
    void timerStopped(Window, std::string_view timer);

    // OnRequest: runs the oldest waiting work on the calling thread; false when none waits.
    bool runNext();

private:
    using Owner = std::pair<Window, std::string>;
    struct Job {
        Owner owner;
        std::function<void()> apply;
        std::thread thread;
    };
    void finished(std::uint64_t id);

    std::function<void()> wake_;
    Mode mode_;
    StartThread startThread_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Job> jobs_;     // started and not yet delivered
    std::map<Owner, std::uint64_t> owned_;  // each owner's running work, while the owner stands
    std::deque<std::pair<std::uint64_t, std::function<void()>>> waiting_;  // OnRequest only
    std::mutex mutex_;                      // guards finished_
    std::vector<std::uint64_t> finished_;
};

}  // namespace zonvex
