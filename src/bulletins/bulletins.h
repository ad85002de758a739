// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What MainWindow and DownloadWindow do with the maker's pages (bulletins/pages.h): the
// announcement, the recommendations under 推荐填写 and their timer, and the links.
#include <array>
#include <string_view>

#include "bulletins/pages.h"
#include "client_config/client_version.h"
#include "program/controls.h"
#include "program/program.h"

namespace zonvex {

// MainWindow's recommendation labels, in zone order (top to bottom).
inline constexpr std::array<std::string_view, 4> kRecommendationLabels{
    main_window::kZone1Recommendation, main_window::kZone2Recommendation, main_window::kZone3Recommendation,
    main_window::kLiveRecommendation};
// The zone buttons, in the same order: each is described to screen readers by its zone's
// recommendation.
inline constexpr std::array<std::string_view, 4> kZoneButtons{main_window::kZone1Button, main_window::kZone2Button,
                                                              main_window::kZone3Button, main_window::kLiveButton};
inline constexpr std::string_view kRecommendedPrefix = "推荐：";
// What a label says before the first tick's reads have ended, and where the page gave no
// recommendation for its zone (the read failed, or the page named none).
inline constexpr std::string_view kFetching = "获取中....";
inline constexpr std::string_view kNotFetched = "获取失败";

// DownloadWindow's hyperlinks, one for each download link of the bulletin page.
inline constexpr DownloadTable<std::string_view> kDownloadLinkControls{{
    {download_window::kZone1FullClientLink, download_window::kZone1QqMemberLink, download_window::kZone1BlueDiamondLink},
    {download_window::kZone2FullClientLink, download_window::kZone2QqMemberLink, download_window::kZone2BlueDiamondLink},
    {download_window::kZone3FullClientLink, download_window::kZone3QqMemberLink, download_window::kZone3BlueDiamondLink},
}};
// What a hyperlink says, by the kind of its link, when the page offers "无" instead of one.
inline constexpr std::array<std::string_view, kDownloadKinds> kNoDownloadMessages{
    "目前暂时无该区的完整版客户端下载。", "目前暂时无该区的QQ会员下载器。", "目前暂时无该区的蓝钻下载器。"};

// MainWindow's creation: reads the bulletin page, shows its announcement (empty or not; why
// it could not be read when it could not) and waits for the user, starts the recommendation
// timer, then runs `then`. The read runs in the background: the window answers meanwhile,
// and when it closes before the read ends, nothing of this follows.
void AnnounceAndStartRefreshing(Program& p, void (*then)(Program&));
// Each tick of MainWindow's timer: rereads both pages in the background, then keeps what the
// versions page recommends, shows it in the four labels and keeps the patch link. While reads
// fail the next tick comes later (RefreshPeriodMs). A tick while the last one's reads still
// run does nothing; what a read finds after the timer was stopped is not applied.
void OnRecommendationTick(Program& p);
// The four labels under 推荐填写, drawn from what the versions page gave, and the zone
// buttons' descriptions: 推荐： and what the zone's label says.
void ShowRecommendations(Program& p);
// What a label under 推荐填写 says of a zone's recommendation once the page was read: the
// version or the stop word, else 获取失败 (and why, for a value that is not a version). No
// caption takes more than the label's two lines: a version longer than kLongestVersionShown
// characters, which could not break its one line, is shown cut, ending in "…".
Text RecommendationCaption(const Recommendation& recommendation);
inline constexpr size_t kLongestVersionShown = 13;

// DownloadWindow's creation: cuts the nine links from the bulletin page as last read; when
// none has been read, reads it in the background and cuts them when the read ends (a read
// that fails says why).
void CutDownloadLinks(Program& p);
// The link of a DownloadWindow hyperlink (kDownloadLinkControls[zone][kind]), by the link rule.
void OnDownloadLinkPressed(Program& p, size_t zone, size_t kind);
// MainWindow's manual-patch hyperlink, by the link rule.
void OnPatchLinkPressed(Program& p);

}  // namespace zonvex
