// SPDX-License-Identifier: GPL-3.0-or-later
// The real Windows program, stopped at a chosen point so that its start-up time and memory
// can be measured from outside under Wine (bench/run.py):
//   zonvex_startup_probe start          ends once StartWindow is shown (skin attached)
//   zonvex_startup_probe main FOLDER    opens MainWindow on the installation, closes the
//                                       announcement, ends once the first tick is applied
// The probe adds no thread of its own: under Wine every thread costs about 1 MiB, which
// would be counted against the program.
#include <windows.h>

#include <cstring>

#include "app/bindings.h"
#include "app/run.h"
#include "program/controls.h"

using namespace zonvex;

namespace {

Program* program = nullptr;
bool ticked = false;

// Every millisecond on the user-interface thread, message boxes' own loops included: a box
// is answered as soon as it appears, as a user pressing OK at once. The first tick comes
// once the announcement has been answered (the program starts its timer then), and the
// probe ends once that tick's reads have been applied.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND box = FindWindowW(L"#32770", L"信息：")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
    }
    if (!program) return;
    if (!ticked && !program->state.AnnouncementText.empty()) {
        ticked = true;
        Dispatch(*program, Window::Main, main_window::kRefreshTimer, Event::Tick);
    }
    if (ticked && program->ui.text(Window::Main, main_window::kZone1Recommendation) != "获取中....") {
        program = nullptr;
        PostQuitMessage(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool toMain = argc == 3 && std::strcmp(argv[1], "main") == 0;
    const Text folder = toMain ? Text(argv[2]) : Text();
    SetTimer(nullptr, 0, 1, Watch);
    return RunZonvex(1, argv, [&](Program& p) {
        if (!toMain) {
            PostQuitMessage(0);
            return;
        }
        program = &p;
        p.ui.setText(Window::Start, start_window::kClientDirField, folder);
    });
}
