// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <sapi.h>

#include "platform/windows/sapi_voice.h"
#include "platform/windows/text_boundary.h"

namespace zonvex::windows_platform {

bool SapiVoice::speak(const Text& text) {
    // COM for this call on a thread that has none (S_FALSE or a changed mode: it has).
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // A voice for this text alone, released as soon as it has spoken.
    ISpVoice* voice = nullptr;
    bool spoken = false;
    if (SUCCEEDED(CoCreateInstance(__uuidof(SpVoice), nullptr, CLSCTX_ALL, __uuidof(ISpVoice),
                                   reinterpret_cast<void**>(&voice)))) {
        const std::wstring wide = Wide(text);
        spoken = SUCCEEDED(voice->Speak(wide.c_str(), SPF_DEFAULT, nullptr));  // returns when done
        voice->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return spoken;
}

}  // namespace zonvex::windows_platform
