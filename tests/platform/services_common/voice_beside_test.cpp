// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services_common/voice_beside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "support/slow_voice.h"

namespace zonvex {
namespace {

using testing::SlowVoice;
using Gate = SlowVoice::Gate;

// A voice beside the windows over a slow system voice; `screenReader` answers whether a
// screen reader runs, and each time it is asked the gate hears of it.
struct Voices {
    explicit Voices(std::function<bool()> screenReader = [] { return false; })
        : beside(std::in_place, std::make_unique<SlowVoice>(gate), [this, screenReader = std::move(screenReader)] {
              const bool running = screenReader();
              std::lock_guard lock(gate->mutex);
              ++asked;
              gate->changed.notify_all();
              return running;
          }) {}
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    int asked = 0;  // under the gate's mutex
    std::optional<VoiceBeside> beside;
};

// Asking to speak returns at once, however long the voice takes; the texts are spoken one
// after another, in the order they came.
TEST(VoiceBesideTest, TextsAreSpokenInTurnWhileTheCallerGoesOn) {
    Voices v;
    for (const char* text : {"一", "二", "三"}) EXPECT_TRUE(v.beside->speak(text));
    ASSERT_TRUE(v.gate->waitUntil([](const Gate& g) { return g.speaking == 1; })) << "the first is being spoken";
    for (int i = 0; i < 3; ++i) v.gate->release();
    ASSERT_TRUE(v.gate->waitUntil([](const Gate& g) { return g.spoken.size() == 3; }));
    EXPECT_EQ(v.gate->spoken, (std::vector<Text>{"一", "二", "三"}));
    EXPECT_EQ(v.gate->mostAtOnce, 1) << "never two voices at once";
}

// While a screen reader runs, the program's own voice is silent: the reader reads the same
// news from the windows. It is asked for each text when its turn comes.
TEST(VoiceBesideTest, NothingIsSpokenWhileAScreenReaderRuns) {
    std::atomic<bool> reading = true;
    Voices v([&] { return reading.load(); });
    v.beside->speak("有读屏软件");
    v.beside->speak("也不说");
    ASSERT_TRUE(v.gate->waitUntil([&](const Gate&) { return v.asked == 2; }));
    reading = false;
    v.beside->speak("没有读屏软件");
    v.gate->release();
    ASSERT_TRUE(v.gate->waitUntil([](const Gate& g) { return g.spoken.size() == 1; }));
    EXPECT_EQ(v.gate->spoken, std::vector<Text>{"没有读屏软件"});
}

// The program's end does not wait for the voice: texts still waiting are dropped, the one
// being spoken ends on its own, and the system voice is released after it.
TEST(VoiceBesideTest, TheEndDoesNotWaitForTheVoice) {
    Voices v;
    v.beside->speak("说到一半");
    v.beside->speak("不说了");
    ASSERT_TRUE(v.gate->waitUntil([](const Gate& g) { return g.speaking == 1; }));
    v.beside.reset();  // returns while the voice still speaks
    EXPECT_FALSE(v.gate->voiceGone);
    v.gate->release();
    v.gate->release();
    ASSERT_TRUE(v.gate->waitUntil([](const Gate& g) { return g.voiceGone; }));
    EXPECT_EQ(v.gate->spoken, std::vector<Text>{"说到一半"});
}

// A voice that never spoke starts no thread and goes at once.
TEST(VoiceBesideTest, AnUnusedVoiceGoesAtOnce) {
    Voices v;
    v.beside.reset();
    EXPECT_TRUE(v.gate->voiceGone);
}

}  // namespace
}  // namespace zonvex
