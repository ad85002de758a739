// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's two pages: the versions page names the recommended client version of each
// zone; the bulletin page carries an announcement, the manual patch and the download links.
// Every value on them stands between fixed markers (see the README's page conventions).
#include <array>
#include <optional>
#include <string>

#include "program/controls.h"
#include "program/program.h"

namespace zonvex {

// The page that lets a player join the maker's chat group.
inline constexpr std::string_view kGroupJoinPage = "https://qun.chat.example/join?group=615204873";

// One of MainWindow's recommendation labels and the marker of its version.
struct RecommendationRow {
    std::string_view label;
    std::string_view marker;
};
// Top to bottom: zones 1, 2, 3, live servers.
inline constexpr std::array<RecommendationRow, 4> kRecommendationRows{{
    {main_window::kZone1Recommendation, "体验服一："},
    {main_window::kZone2Recommendation, "体验服二："},
    {main_window::kZone3Recommendation, "体验服三："},
    {main_window::kLiveRecommendation, "正服："},
}};
inline constexpr std::string_view kVersionEnd = "版本";

// A download link of DownloadWindow, in the order of SharedState::DownloadLinks.
struct DownloadLink {
    std::string_view control;
    std::string_view marker;
    std::string_view noneMessage;  // shown when the page offers "无" instead of a link
};
inline constexpr std::array<DownloadLink, 9> kDownloadLinks{{
    {download_window::kZone1FullClientLink, "一区最新完整版客户端下载地址：（", "目前暂时无该区的完整版客户端下载。"},
    {download_window::kZone1QqMemberLink, "一区QQ会员下载器：（", "目前暂时无该区的QQ会员下载器。"},
    {download_window::kZone1BlueDiamondLink, "一区蓝钻下载器：（", "目前暂时无该区的蓝钻下载器。"},
    {download_window::kZone2FullClientLink, "二区最新完整版客户端下载地址：（", "目前暂时无该区的完整版客户端下载。"},
    {download_window::kZone2QqMemberLink, "二区QQ会员下载器：（", "目前暂时无该区的QQ会员下载器。"},
    {download_window::kZone2BlueDiamondLink, "二区蓝钻下载器：（", "目前暂时无该区的蓝钻下载器。"},
    {download_window::kZone3FullClientLink, "三区最新完整版客户端下载地址：（", "目前暂时无该区的完整版客户端下载。"},
    {download_window::kZone3QqMemberLink, "三区QQ会员下载器：（", "目前暂时无该区的QQ会员下载器。"},
    {download_window::kZone3BlueDiamondLink, "三区蓝钻下载器：（", "目前暂时无该区的蓝钻下载器。"},
}};

// What a label under 推荐填写 says before the first tick's reads have ended, and where the
// page gave no recommendation for its zone (the read failed, or the page named none).
inline constexpr std::string_view kFetching = "获取中....";
inline constexpr std::string_view kNotFetched = "获取失败";

// A page as text: the body read from the server, UTF-8 converted to GB18030, up to its first
// zero byte; the empty text and the reason when it could not be read (a body that is not all
// valid UTF-8 is not read).
struct PageRead {
    Text text;
    std::optional<ReadFailure> failure;
    int status = 0;  // the server's answer, for an error status
};
PageRead ReadPage(Http& http, const std::string& url);
// Why a page could not be read, as a short sentence for the player.
Text ReadFailureText(ReadFailure failure, int status);

// What the pages say, cut out as MainWindow and DownloadWindow cut it: the four
// recommended versions (in the order of kRecommendationRows), the manual-patch link and
// the nine download links (in the order of kDownloadLinks). Missing values are empty.
std::array<Text, 4> RecommendedVersions(std::string_view versionsPage);
Text PatchLinkOf(std::string_view bulletinPage);
std::array<Text, 9> DownloadLinksOf(std::string_view bulletinPage);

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
// The four labels under 推荐填写, drawn from what the versions page gave.
void ShowRecommendations(Program& p);
// The wait before the next tick's reads, in ms: 3 s while reads succeed; after failures in a
// row, 3 s doubled for each (at most 30 s), spread by up to ±20 % (`spread` from -1 to 1) so
// that players whose reads failed together do not all come back at once.
int RefreshPeriodMs(int failuresInARow, double spread);

// DownloadWindow's creation: cuts the nine links from the bulletin page as last read.
void CutDownloadLinks(Program& p);
// The link of a DownloadWindow hyperlink (index into kDownloadLinks), by the link rule.
void OnDownloadLinkPressed(Program& p, size_t index);
// MainWindow's manual-patch hyperlink, by the link rule.
void OnPatchLinkPressed(Program& p);
void OnGroupJoinClicked(Program& p);

}  // namespace zonvex
