// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_window_system.h"

#include <stdexcept>

#include "platform/window_common/required_control.h"
#include "platform/window_common/window_layouts.h"

namespace zonvex::testing {

// Throws when a layout entry for w lacks the control; each entry for w is checked, and a window
// with no layout entry passes.
void FakeWindowSystem::require(Window w, std::string_view control) const {
    for (const auto& layout : layouts_)
        if (layout.window == w && !layout.control(control))
            throw std::logic_error(UnknownControlMessage(layout, control));
}

// depth_ counts handlers running inside other handlers, so closes and background work wait until
// the outermost one is done.
void FakeWindowSystem::runEvent(const std::function<void()>& event) {
    ++depth_;
    event();
    --depth_;
    // Closing takes effect once the outermost handler has returned to the event loop.
    if (depth_ == 0) {
        // A moved-from vector is valid but unspecified, so clear() makes sure closes requested
        // from here on start from an empty list.
        auto closes = std::move(pendingCloses_);
        pendingCloses_.clear();
        for (Window w : closes) {
            // Dropping the window discards its control texts, and its timers and descriptions go
            // with it, so a later open() starts again from the layout captions with no timers.
            windows_.erase(w);
            std::erase_if(timers_, [w](const auto& t) { return t.first.first == w; });
            std::erase_if(descriptions_, [w](const auto& d) { return d.first.first == w; });
            background_.windowClosed(w);
        }
        // Unless workOnRequest is set, drains every waiting piece of work; each finishWork() runs
        // at depth 0, so closes that the applied work asks for are carried out too.
        if (!workOnRequest)
            while (finishWork()) {
            }
    }
}

bool FakeWindowSystem::runInBackground(Window w, std::string_view control, std::function<void()> work,
                                       std::function<void()> apply) {
    // An empty control name skips the layout check; the work is refused, returning false, when the
    // window is closed or background_.start() declines.
    if (!control.empty()) require(w, control);
    return isOpen(w) && background_.start(w, control, std::move(work), std::move(apply));
}

bool FakeWindowSystem::finishWork() {
    // runNext() runs the work itself; its result is then delivered as an event of its own, so
    // closes it requests take effect afterwards.
    if (!background_.runNext()) return false;
    runEvent([&] { background_.deliver(); });
    return true;
}

void FakeWindowSystem::open(Window w) {
    started_ = true;
    // Opening a window that is already open only counts an activation: its texts are kept and no
    // Created event is sent.
    if (windows_.contains(w)) {
        ++activations;
        return;
    }
    // operator[] creates the window's control map, which is then filled with the captions of every
    // layout entry for w.
    auto& controls = windows_[w];
    for (const auto& layout : layouts_)
        if (layout.window == w)
            for (const auto& c : layout.controls) controls[std::string(c.name)] = Text(c.caption);
    created.push_back(w);
    if (log) log("open " + std::to_string(static_cast<int>(w)));
    // Created carries an empty control name and runs as its own event.
    runEvent([&] { dispatch_(w, {}, Event::Created); });
}

// Gives an empty Text when the window is closed or holds no such control.
Text FakeWindowSystem::text(Window w, std::string_view control) const {
    require(w, control);
    auto win = windows_.find(w);
    if (win == windows_.end()) return {};
    auto c = win->second.find(control);
    return c == win->second.end() ? Text() : c->second;
}

void FakeWindowSystem::setText(Window w, std::string_view control, const Text& text) {
    require(w, control);
    auto win = windows_.find(w);
    if (win == windows_.end()) return;
    auto c = win->second.find(control);
    if (c == win->second.end()) return;
    c->second = text;
    // For every layout entry of w, descriptions set on controls that this label describes are
    // dropped, so description() reads the labels again; only an EditBox also dispatches
    // TextChanged, as a nested event.
    for (const auto& layout : layouts_)
        if (layout.window == w) {
            // A control this label describes is described by the labels again.
            for (const auto& described : layout.controls)
                if (DescribedBy(described, control)) descriptions_.erase({w, std::string(described.name)});
            if (const auto* l = layout.control(control); l && l->kind == ControlKind::EditBox)
                runEvent([&] { dispatch_(w, control, Event::TextChanged); });
        }
}

void FakeWindowSystem::setDescription(Window w, std::string_view control, const Text& text) {
    require(w, control);
    // A description is stored only while the window is open.
    if (windows_.contains(w)) descriptions_[{w, std::string(control)}] = text;
}

Text FakeWindowSystem::description(Window w, std::string_view control) const {
    require(w, control);
    if (auto set = descriptions_.find({w, std::string(control)}); set != descriptions_.end()) return set->second;
    // The first layout entry for w decides; require() has already made sure that entry has the
    // control.
    for (const auto& layout : layouts_)
        if (layout.window == w)
            return DescriptionFrom(layout, *layout.control(control), [&](std::string_view label) { return text(w, label); });
    return {};
}

void FakeWindowSystem::announce(Window w, const Text& text) {
    if (!windows_.contains(w)) return;
    // For example, "hi" announced in a window named MainWindow is recorded as "MainWindow: hi".
    const std::string said = std::string(WindowName(w)) + ": " + text;
    announcements.push_back(said);
}

void FakeWindowSystem::setTimerPeriod(Window w, std::string_view timer, int ms) {
    require(w, timer);
    if (!windows_.contains(w)) return;
    // Periods of zero or less are stored as 0, meaning stopped; for example, -5 becomes 0 and
    // background_ is told that the timer stopped.
    timers_[{w, std::string(timer)}] = ms > 0 ? ms : 0;
    if (ms <= 0) background_.timerStopped(w, timer);
}

int FakeWindowSystem::timerPeriod(Window w, std::string_view timer) const {
    require(w, timer);
    auto it = timers_.find({w, std::string(timer)});
    return it == timers_.end() ? 0 : it->second;
}

void FakeWindowSystem::message(const Text& text) {
    messages.push_back(text);
    if (log) log("message " + text);
    if (whileMessageShown) whileMessageShown(text);
}

// Answers are used first in, first out; with none left the box counts as closed.
std::optional<bool> FakeWindowSystem::ask(const Text& text) {
    messages.push_back(text);
    if (log) log("ask " + text);
    if (answers.empty()) return std::nullopt;
    const std::optional<bool> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

std::optional<Text> FakeWindowSystem::browseFolder(const Text& prompt) {
    browsePrompts.push_back(prompt);
    if (browseAnswers.empty()) return std::nullopt;
    auto answer = browseAnswers.front();
    browseAnswers.erase(browseAnswers.begin());
    return answer;
}

// Throwing, where a real system would end, lets a test expect the failure.
void FakeWindowSystem::fatal(const Text& text) { throw std::runtime_error("fatal: " + text); }

// The text is set inside an event, so a TextChanged handler runs nested, and any closes it asks
// for wait until it returns.
void FakeWindowSystem::type(Window w, std::string_view control, const Text& text) {
    runEvent([&] { setText(w, control, text); });
}

void FakeWindowSystem::fire(Window w, std::string_view control, Event e) {
    require(w, control);
    if (!windows_.contains(w)) return;
    // Other events still reach the control, whatever its period.
    if (e == Event::Tick && timerPeriod(w, control) == 0) return;  // a stopped timer does not tick
    runEvent([&] { dispatch_(w, control, e); });
}

// close() only queues the window; runEvent carries out the close once this event returns.
void FakeWindowSystem::closeBox(Window w) {
    runEvent([&] { close(w); });
}

}  // namespace zonvex::testing
