// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own voice, beside the windows: speaking a text takes seconds (the longest
// congratulation about 4.5 s), and the windows answer meanwhile.
#include <functional>
#include <memory>

#include "platform/interface/platform.h"

namespace zonvex {

// speak() queues the text and returns at once. One worker, started with the first text,
// speaks the texts one after another in the order they came, each with the system voice,
// unless a screen reader runs when its turn comes: the player then hears the same news from
// the windows (the message box, the status lines), and two voices at once are noise. When
// the voice goes (the program ends), texts still waiting are dropped and the one being
// spoken is not waited for.
class VoiceBeside final : public Voice {
public:
    // Asked on the worker, before each text.
    using ScreenReaderRunning = std::function<bool()>;
    VoiceBeside(std::unique_ptr<Voice> systemVoice, ScreenReaderRunning screenReaderRunning);
    ~VoiceBeside() override;
    VoiceBeside(const VoiceBeside&) = delete;
    VoiceBeside& operator=(const VoiceBeside&) = delete;

    // True: the text is queued; false when no thread could be started for the voice.
    bool speak(const Text& text) override;

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;  // shared with the worker, which may outlive this
};

}  // namespace zonvex
