// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Speech on Windows.
#include "platform/interface/platform.h"

namespace zonvex::windows_platform {

// SAPI's SpVoice, created for each text and released after it, on any thread: one whose
// COM is not set up (a worker) has it set up for the call.
class SapiVoice final : public Voice {
public:
    bool speak(const Text& text) override;
};

}  // namespace zonvex::windows_platform
