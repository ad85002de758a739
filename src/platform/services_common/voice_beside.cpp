// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services_common/voice_beside.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace zonvex {

struct VoiceBeside::Queue {
    Queue(std::unique_ptr<Voice> voice, ScreenReaderRunning screenReader)
        : voice(std::move(voice)), screenReaderRunning(std::move(screenReader)) {}

    // The worker: the texts in turn, until the voice goes.
    void speakInTurn() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return ended || !texts.empty(); });
            if (ended) return;
            const Text text = std::move(texts.front());
            texts.pop_front();
            lock.unlock();
            if (!screenReaderRunning || !screenReaderRunning()) voice->speak(text);
            lock.lock();
        }
    }

    const std::unique_ptr<Voice> voice;
    const ScreenReaderRunning screenReaderRunning;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Text> texts;
    bool started = false;
    bool ended = false;
};

VoiceBeside::VoiceBeside(std::unique_ptr<Voice> systemVoice, ScreenReaderRunning screenReaderRunning)
    : queue_(std::make_shared<Queue>(std::move(systemVoice), std::move(screenReaderRunning))) {}

VoiceBeside::~VoiceBeside() {
    std::lock_guard lock(queue_->mutex);
    queue_->ended = true;
    queue_->texts.clear();
    queue_->changed.notify_all();
}

bool VoiceBeside::speak(const Text& text) {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->started) {
        try {
            // Detached: the program's end does not wait for a text being spoken. The worker
            // keeps the queue, and the voice in it, for as long as it runs.
            std::thread([queue = queue_] { queue->speakInTurn(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        queue_->started = true;
    }
    queue_->texts.push_back(text);
    queue_->changed.notify_all();
    return true;
}

}  // namespace zonvex
