// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one context every handler runs in: the window system, the platform services and the
// program-wide state. Nothing is global, so a test can run two programs side by side.
#include <array>
#include <optional>
#include <random>
#include <string>

#include "platform/interface/platform.h"
#include "platform/interface/window_system.h"
#include "text/text.h"

namespace zonvex {

struct PageAddresses {
    std::string versionsPage;
    std::string bulletinPage;
};

// What the versions page gave, as it was last read. The labels under 推荐填写 show it; the
// switch takes its version from here, never from a label.
struct RecommendationState {
    bool arrived = false;                // a tick's reads have ended at least once
    std::optional<ReadFailure> failure;  // the last read of the page failed, and why
    std::array<Text, 4> versions;        // in zone order, as the page gave them (read by ReadRecommendations)
};

// Something for each download link of the bulletin page: for each of zones 1 to 3
// (DownloadTable<T>[zone]), its full client, QQ member downloader and Blue Diamond
// downloader, in that order ([zone][kind]).
inline constexpr size_t kDownloadZones = 3;
inline constexpr size_t kDownloadKinds = 3;
template <class T>
using DownloadTable = std::array<std::array<T, kDownloadKinds>, kDownloadZones>;

// How often the pages are read: every 3 s while reads succeed, less often while they fail.
struct RefreshState {
    int failuresInARow = 0;
    std::minstd_rand random{std::random_device{}()};  // spreads the waits of many players apart
};

// The program-wide variables. They keep the names the whole program knows them by, so unlike
// every other member they are written in upper camel case. They live as long as the Program
// and are freed with it when the run ends.
struct SharedState {
    Text ClientDir;
    Text DetectedVersion;  // the version the installation's files last named
    RecommendationState Recommendations;
    RefreshState Refresh;
    Text BulletinPageText;
    Text PatchLink;
    Text AnnouncementText;
    DownloadTable<Text> DownloadLinks;
};

struct Program {
    WindowSystem& ui;
    Platform& platform;
    PageAddresses pages;
    SharedState state;
};

}  // namespace zonvex
