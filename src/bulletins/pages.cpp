// SPDX-License-Identifier: GPL-3.0-or-later
#include "bulletins/pages.h"

#include <algorithm>

#include "text/extract.h"

namespace zonvex {

namespace {

// Base wait between reads; doubling after failures is capped at kLongestRefreshPeriodMs, and
// kRefreshSpread is the fraction (±20 %) by which the spread moves the result.
constexpr int kRefreshPeriodMs = 3000;
constexpr int kLongestRefreshPeriodMs = 30000;
constexpr double kRefreshSpread = 0.2;
constexpr std::string_view kValueEnd = "）";
constexpr std::string_view kAnnouncementMarker = "公告：（";
constexpr std::string_view kPatchMarker = "手动补丁：（";

}  // namespace

PageRead ReadPage(Http& http, const std::string& url) {
    HttpAnswer answer = http.read(url);
    if (answer.failure) return {{}, answer.failure, answer.status};
    Text text = Utf8ToGb18030(answer.body);
    // Conversion giving nothing from a non-empty body is taken as a body that is not valid UTF-8;
    // an empty body gives empty text with no failure.
    if (text.empty() && !answer.body.empty()) return {{}, ReadFailure::NotUtf8, answer.status};
    return {UpToFirstZero(text), std::nullopt, answer.status};
}

Text ReadFailureText(ReadFailure failure, int status) {
    switch (failure) {
        case ReadFailure::NoAnswer: return "找不到服务器，请检查网络连接。";
        case ReadFailure::Refused: return "服务器拒绝了连接。";
        case ReadFailure::TimedOut: return "服务器没有及时响应。";
        case ReadFailure::HttpError: return "服务器返回了错误（HTTP " + std::to_string(status) + "）。";
        case ReadFailure::TooLarge: return "页面太大。";
        case ReadFailure::NotUtf8: return "页面不是UTF-8编码的文字。";
        case ReadFailure::Other: break;
    }
    return "网络读取出错。";
}

std::array<Text, 4> RecommendedVersions(std::string_view versionsPage) {
    std::array<Text, 4> versions;
    for (size_t i = 0; i < versions.size(); ++i) versions[i] = ExtractBetween(versionsPage, kVersionMarkers[i], kVersionEnd);
    return versions;
}

Text AnnouncementOf(std::string_view bulletinPage) { return ExtractBetween(bulletinPage, kAnnouncementMarker, kValueEnd); }

Text PatchLinkOf(std::string_view bulletinPage) { return ExtractByPattern(kPatchMarker, kValueEnd, bulletinPage); }

DownloadTable<Text> DownloadLinksOf(std::string_view bulletinPage) {
    DownloadTable<Text> links;
    for (size_t zone = 0; zone < links.size(); ++zone)
        for (size_t kind = 0; kind < kDownloadKinds; ++kind)
            links[zone][kind] = ExtractByPattern(kDownloadMarkers[zone][kind], kValueEnd, bulletinPage);
    return links;
}

// Only the exact text 无 counts; an empty link is left to the caller's other message.
bool OffersNoLink(const Text& link) { return link == "无"; }

// Example: 2 failures double 3000 twice to 12000; 4 failures stop doubling at 48000, clamp to
// 30000, and a spread of 0.5 gives 30000 × 1.1 = 33000. Zero or negative failures give 3000 with
// no spread.
int RefreshPeriodMs(int failuresInARow, double spread) {
    if (failuresInARow <= 0) return kRefreshPeriodMs;
    int period = kRefreshPeriodMs;
    // Stopping once the cap is reached keeps a large failure count from overflowing the int.
    for (int i = 0; i < failuresInARow && period < kLongestRefreshPeriodMs; ++i) period *= 2;
    period = std::min(period, kLongestRefreshPeriodMs);
    return static_cast<int>(period * (1.0 + kRefreshSpread * std::clamp(spread, -1.0, 1.0)));
}

}  // namespace zonvex
