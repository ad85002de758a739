// SPDX-License-Identifier: GPL-3.0-or-later
// The real Windows program, stopped at a chosen point so that its start-up time and memory
// can be measured from outside under Wine (bench/run.py):
//   zonvex_startup_probe start          ends once StartWindow is shown (skin attached)
//   zonvex_startup_probe main FOLDER    opens MainWindow on the installation, closes the
//                                       announcement, ends once the first tick is applied
#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "app/bindings.h"
#include "app/run.h"
#include "program/controls.h"

using namespace zonvex;

int main(int argc, char** argv) {
    const bool toMain = argc == 3 && std::strcmp(argv[1], "main") == 0;
    const Text folder = toMain ? Text(argv[2]) : Text();
    std::atomic<bool> done = false;
    // Message boxes are answered as soon as they appear, as a user pressing OK at once.
    std::thread boxes([&done] {
        while (!done) {
            if (HWND box = FindWindowW(L"#32770", L"信息：")) PostMessageW(box, WM_COMMAND, IDOK, 0);
            Sleep(1);
        }
    });
    static Program* program = nullptr;
    const int status = RunZonvex(1, argv, [&](Program& p) {
        if (!toMain) {
            PostQuitMessage(0);
            return;
        }
        p.ui.setText(Window::Start, start_window::kClientDirField, folder);
        Dispatch(p, Window::Main, main_window::kRefreshTimer, Event::Tick);
        // The tick's reads run in the background: watch for what they bring.
        program = &p;
        SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) {
            if (program->ui.text(Window::Main, main_window::kZone1Recommendation) != "获取中....") PostQuitMessage(0);
        });
    });
    done = true;
    boxes.join();
    return status;
}
