// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_common/background_work.h"

namespace zonvex {

namespace {

// A work's exception ends the work, not the program: its apply, which finds no result,
// says what became of it.
void RunContained(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (...) {
    }
}

std::thread StartStdThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

BackgroundWork::BackgroundWork(std::function<void()> wake, Mode mode, StartThread startThread)
    : wake_(std::move(wake)), mode_(mode), startThread_(startThread ? std::move(startThread) : StartStdThread) {}

BackgroundWork::~BackgroundWork() {
    for (auto& [id, job] : jobs_)
        if (job.thread.joinable()) job.thread.join();
}

bool BackgroundWork::start(Window window, std::string_view control, std::function<void()> work,
                           std::function<void()> apply) {
    Owner owner{window, std::string(control)};
    if (owned_.contains(owner)) return false;
    const std::uint64_t id = nextId_++;
    owned_[owner] = id;
    Job& job = jobs_[id];
    job.owner = std::move(owner);
    job.apply = std::move(apply);
    if (mode_ == Mode::OnRequest) {
        waiting_.emplace_back(id, std::move(work));
        return true;
    }
    try {
        job.thread = startThread_([this, id, work = std::move(work)] {
            RunContained(work);
            finished(id);
        });
    } catch (...) {
        // No thread (std::system_error), or no memory for one: the work ends here unrun and
        // its apply comes as any other's, so the owner is not left busy for ever.
        finished(id);
    }
    return true;
}

bool BackgroundWork::runNext() {
    if (waiting_.empty()) return false;
    auto [id, work] = std::move(waiting_.front());
    waiting_.pop_front();
    RunContained(work);
    finished(id);
    return true;
}

void BackgroundWork::finished(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        finished_.push_back(id);
    }
    wake_();
}

void BackgroundWork::deliver() {
    std::vector<std::uint64_t> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (std::uint64_t id : done) {
        auto it = jobs_.find(id);
        if (it == jobs_.end()) continue;
        Job job = std::move(it->second);
        jobs_.erase(it);
        if (job.thread.joinable()) job.thread.join();  // it has finished its work; this only reaps it
        auto owner = owned_.find(job.owner);
        if (owner == owned_.end() || owner->second != id) continue;  // its window or timer went meanwhile
        owned_.erase(owner);
        // Applying may open a message box, whose event loop delivers further works meanwhile.
        job.apply();
    }
}

void BackgroundWork::windowClosed(Window window) {
    std::erase_if(owned_, [window](const auto& entry) { return entry.first.first == window; });
}

void BackgroundWork::timerStopped(Window window, std::string_view timer) { owned_.erase({window, std::string(timer)}); }

}  // namespace zonvex
