// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every control of the three windows, named once. The value is the control's name in its
// window's layout, byte for byte; names are unique within a window only (both MainWindow and
// DownloadWindow have a 超级链接框6), so each window has a namespace of its own. Layouts,
// bindings, handlers and tests all address controls through these names: a misspelt constant
// does not compile, where a misspelt literal would address nothing.
#include <string_view>

namespace zonvex {

namespace start_window {
inline constexpr std::string_view kClientDirField = "编辑框1";
inline constexpr std::string_view kBrowseButton = "按钮1";
inline constexpr std::string_view kQuestionLabel = "透明标签1";
inline constexpr std::string_view kRegistryGroup = "分组框1";
inline constexpr std::string_view kRegistryHint = "透明标签2";
inline constexpr std::string_view kRegistryLookupLink = "超级链接框1";
inline constexpr std::string_view kRunningClientGroup = "分组框2";
inline constexpr std::string_view kRunningClientHint = "透明标签3";
inline constexpr std::string_view kRunningClientSearchLink = "超级链接框2";
inline constexpr std::string_view kDownloadLink = "超级链接框5";
}  // namespace start_window

namespace main_window {
inline constexpr std::string_view kZoneLine = "透明标签1";
inline constexpr std::string_view kVersionLine = "透明标签2";
inline constexpr std::string_view kRefreshTimer = "时钟1";
inline constexpr std::string_view kVersionPrompt = "透明标签4";
inline constexpr std::string_view kVersionField = "编辑框2";
inline constexpr std::string_view kVersionHint = "透明标签5";
inline constexpr std::string_view kRecommendationGroup = "分组框2";
inline constexpr std::string_view kRecommendationCaptions = "透明标签10";
inline constexpr std::string_view kZone1Recommendation = "透明标签9";
inline constexpr std::string_view kZone2Recommendation = "透明标签8";
inline constexpr std::string_view kZone3Recommendation = "透明标签6";
inline constexpr std::string_view kLiveRecommendation = "透明标签7";
inline constexpr std::string_view kZone1Button = "按钮2";
inline constexpr std::string_view kZone2Button = "按钮3";
inline constexpr std::string_view kZone3Button = "按钮4";
inline constexpr std::string_view kLiveButton = "按钮5";
inline constexpr std::string_view kQuestionsGroup = "分组框1";
inline constexpr std::string_view kVersionsPageLink = "超级链接框3";
inline constexpr std::string_view kConversionPatchLink = "超级链接框1";
inline constexpr std::string_view kUpgradePatchLink = "超级链接框2";
inline constexpr std::string_view kReleaseDatesLink = "超级链接框4";
inline constexpr std::string_view kDownloadLink = "超级链接框5";
inline constexpr std::string_view kBackToStartLink = "超级链接框6";
inline constexpr std::string_view kPlayerGroupLabel = "透明标签3";
inline constexpr std::string_view kGroupJoinButton = "图形按钮1";
inline constexpr std::string_view kAuthorLabel = "透明标签11";
}  // namespace main_window

namespace download_window {
inline constexpr std::string_view kZone1Group = "分组框2";
inline constexpr std::string_view kZone1FullClientLink = "超级链接框11";
inline constexpr std::string_view kZone1QqMemberLink = "超级链接框10";
inline constexpr std::string_view kZone1BlueDiamondLink = "超级链接框9";
inline constexpr std::string_view kZone2Group = "分组框1";
inline constexpr std::string_view kZone2FullClientLink = "超级链接框8";
inline constexpr std::string_view kZone2QqMemberLink = "超级链接框7";
inline constexpr std::string_view kZone2BlueDiamondLink = "超级链接框6";
inline constexpr std::string_view kZone3Group = "分组框3";
inline constexpr std::string_view kZone3FullClientLink = "超级链接框1";
inline constexpr std::string_view kZone3QqMemberLink = "超级链接框4";
inline constexpr std::string_view kZone3BlueDiamondLink = "超级链接框5";
}  // namespace download_window

}  // namespace zonvex
