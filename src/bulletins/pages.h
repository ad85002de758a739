// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's two pages: the versions page names the recommended client version of each
// zone; the bulletin page carries an announcement, the manual patch and the download links.
// Every value on them stands between fixed markers (docs/formats.md). What is read and cut
// here serves the windows and zonvexctl alike.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/interface/platform.h"
#include "program/program.h"
#include "text/text.h"

namespace zonvex {

// The marker before each zone's version on the versions page, in zone order (zones 1, 2, 3,
// the live servers), and the marker after it.
inline constexpr std::array<std::string_view, 4> kVersionMarkers{"体验服一：", "体验服二：", "体验服三：", "正服："};
inline constexpr std::string_view kVersionEnd = "版本";

// The marker before each download link on the bulletin page.
inline constexpr DownloadTable<std::string_view> kDownloadMarkers{{
    {"一区最新完整版客户端下载地址：（", "一区QQ会员下载器：（", "一区蓝钻下载器：（"},
    {"二区最新完整版客户端下载地址：（", "二区QQ会员下载器：（", "二区蓝钻下载器：（"},
    {"三区最新完整版客户端下载地址：（", "三区QQ会员下载器：（", "三区蓝钻下载器：（"},
}};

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

// What the pages say: the four recommended versions (in zone order), the announcement, the
// manual-patch link and the nine download links. Missing values are empty.
std::array<Text, 4> RecommendedVersions(std::string_view versionsPage);
Text AnnouncementOf(std::string_view bulletinPage);
Text PatchLinkOf(std::string_view bulletinPage);
DownloadTable<Text> DownloadLinksOf(std::string_view bulletinPage);
// "无" in place of a link: the maker offers none (an empty link is one the page did not give).
bool OffersNoLink(const Text& link);

// The wait before the next reads of the pages, in ms: 3 s while reads succeed; after
// failures in a row, 3 s doubled for each (at most 30 s), spread by up to ±20 % (`spread`
// from -1 to 1) so that players whose reads failed together do not all come back at once.
int RefreshPeriodMs(int failuresInARow, double spread);

}  // namespace zonvex
