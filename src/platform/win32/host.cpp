// SPDX-License-Identifier: GPL-3.0-or-later
// The program on Windows: the system's own services and the Win32 window system.
#include "platform/interface/host.h"

#include <objbase.h>
#include <ole2.h>

#include "platform/win32/dpi_awareness.h"
#include "platform/win32/win32_window_system.h"
#include "platform/windows/files.h"
#include "platform/windows/processes.h"
#include "platform/windows/registry.h"
#include "platform/services_common/voice_beside.h"
#include "platform/windows/sapi_voice.h"
#include "platform/windows/screen_reader.h"
#include "platform/windows/shell_and_starter.h"
#include "platform/windows/skin_loader.h"
#include "platform/windows/text_boundary.h"
#include "platform/windows/winhttp_reader.h"

namespace zonvex {

using namespace windows_platform;

namespace {

// Libraries the program loads by name come from the system's folder only: never from the
// program's folder (a Downloads folder may hold anything under a system library's name) or
// the current one. Windows 7 without its 2011 loader update lacks this; there, at least the
// current folder is left out.
void LoadLibrariesFromTheSystemOnly() {
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    const auto set = reinterpret_cast<SetDirectories>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!set || !set(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

// Set up before anything else: libraries from the system only, pixels as each display has
// them (the layouts are scaled to its DPI rather than stretched by the system), COM for the
// folder dialog and the voice, and the program's own folder as the current one, where
// relative folders are taken from.
struct ThreadSetUp {
    ThreadSetUp() {
        LoadLibrariesFromTheSystemOnly();
        win32::BecomeDpiAware();
        initialised = SUCCEEDED(OleInitialize(nullptr));
        EnterProgramDirectory();
    }
    ~ThreadSetUp() {
        if (initialised) OleUninitialize();
    }
    bool initialised = false;
};

}  // namespace

struct Host::Impl {
    Impl(std::span<const WindowLayout> layouts, Dispatcher dispatch, InstallationNamed installationNamed)
        : registry([this, installationNamed = std::move(installationNamed)](const Text& value) {
              return installationNamed(files, value).has_value();
          }),
          // SAPI beside the windows, silent while a screen reader runs.
          voice(std::make_unique<SapiVoice>(), [] { return ScreenReaderRunning(); }),
          platform{files, registry, processes, http, shell, starter, voice, skin, Narrow(PrivateDirectory())},
          ui(layouts, std::move(dispatch)) {}
    // Pages still being read are given up on: the program ends now.
    ~Impl() { http.abortReads(); }

    ThreadSetUp setUp;
    Files files;
    CurrentUserRegistry registry;
    ToolhelpProcesses processes;
    WinHttpReader http;
    ShellOpen shell;
    CreateProcessStarter starter;
    VoiceBeside voice;
    DllSkinLoader skin;
    Platform platform;
    win32::Win32WindowSystem ui;
};

Host::Host(int&, char**, std::span<const WindowLayout> layouts, Dispatcher dispatch,
           InstallationNamed installationNamed)
    : impl_(std::make_unique<Impl>(layouts, std::move(dispatch), std::move(installationNamed))) {}
Host::~Host() = default;
Platform& Host::platform() { return impl_->platform; }
WindowSystem& Host::ui() { return impl_->ui; }
int Host::run() { return impl_->ui.run(); }

}  // namespace zonvex
