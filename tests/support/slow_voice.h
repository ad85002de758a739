// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A system voice that takes as long as the test lets it: each text is spoken until the test
// lets it end, as a voice that takes seconds would be.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/interface/platform.h"

namespace zonvex::testing {

class SlowVoice final : public Voice {
public:
    // What the test sees of it, which outlives the voice (a VoiceBeside owns the voice and
    // may release it on its worker).
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int speaking = 0;      // texts being spoken now
        int mostAtOnce = 0;    // the most texts ever spoken at once
        int released = 0;      // texts the test has let end
        std::vector<Text> spoken;  // texts spoken to the end, in order
        bool voiceGone = false;

        // Lets one more text end.
        void release() {
            std::lock_guard lock(mutex);
            ++released;
            changed.notify_all();
        }
        // Waits (at most 10 s) until the condition on the gate holds; false when it never did.
        template <typename Condition>
        bool waitUntil(Condition condition) {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, std::chrono::seconds(10), [&] { return condition(*this); });
        }
    };

    explicit SlowVoice(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    ~SlowVoice() override {
        std::lock_guard lock(gate_->mutex);
        gate_->voiceGone = true;
        gate_->changed.notify_all();
    }
    bool speak(const Text& text) override {
        std::unique_lock lock(gate_->mutex);
        const int turn = static_cast<int>(gate_->spoken.size()) + gate_->speaking;
        gate_->mostAtOnce = std::max(gate_->mostAtOnce, ++gate_->speaking);
        gate_->changed.notify_all();
        gate_->changed.wait(lock, [&] { return gate_->released > turn; });
        --gate_->speaking;
        gate_->spoken.push_back(text);
        gate_->changed.notify_all();
        return true;
    }

private:
    std::shared_ptr<Gate> gate_;
};

}  // namespace zonvex::testing
