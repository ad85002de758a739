// SPDX-License-Identifier: GPL-3.0-or-later
// What one player's program asks of the maker's site in an hour while the site is down: the
// program's own announcement and tick handlers, on fake services whose every read fails, with
// the hour kept by adding up the periods the handlers give the timer.
//   zonvex_site_down [PLAYERS]
// Prints, over PLAYERS programs (each with its own random spread), the median and the largest
// number of connections one makes in the hour, beside what reading every 3 s would make.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bulletins/bulletins.h"
#include "program/controls.h"
#include "support/fake_platform.h"

namespace {

using namespace zonvex;

constexpr long kHourMs = 3600L * 1000;

// The connections of one program in the first hour after its MainWindow opened.
long ConnectionsInAnHour() {
    testing::TestProgram t;
    t.files.addFile("C:\\cf\\crossfire.exe");
    for (const char* page : {testing::kVersionsPage, testing::kBulletinPage}) t.http.failures[page] = ReadFailure::NoAnswer;
    t.ui.open(Window::Start);
    t.ui.type(Window::Start, start_window::kClientDirField, "C:\\cf");  // opens MainWindow, which announces
    for (long now = 0;;) {
        now += t.ui.timerPeriod(Window::Main, main_window::kRefreshTimer);
        if (now > kHourMs) break;
        t.ui.tick(Window::Main, main_window::kRefreshTimer);
    }
    return static_cast<long>(t.http.requests.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    std::vector<long> connections;
    for (int i = 0; i < players; ++i) connections.push_back(ConnectionsInAnHour());
    std::sort(connections.begin(), connections.end());
    // Every 3 s, two reads, whatever the site does; and the announcement's read.
    const long everyThreeSeconds = 1 + 2 * (kHourMs / 3000);
    std::printf("%ld %ld %ld\n", connections[connections.size() / 2], connections.back(), everyThreeSeconds);
    return 0;
}
