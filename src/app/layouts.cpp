// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/layouts.h"

#include <array>
#include <cstdlib>

#include "bulletins/bulletins.h"
#include "client_config/detection.h"
#include "program/controls.h"

namespace zonvex {

namespace {

using K = ControlKind;
using P = Pointer;
namespace S = start_window;
namespace M = main_window;
namespace D = download_window;

// The help links carry their own addresses.
constexpr std::string_view kVersionsPage = ZONVEX_VERSIONS_PAGE_URL;
constexpr std::string_view kReleaseDatesPost = "https://bbs.crossfire.example/thread-3305-1-1.html";
constexpr std::string_view kConversionPatchShare = "https://pan.fileshare.example/s/cf-convert-patch";

// Each window's controls in its reading order, which is the order the keyboard visits those
// that take the focus. What a screen reader says of a control whose caption does not say it
// (the two fields, the picture button) and the hints that describe the groups are data here
// too: the last three fields of a row.
constexpr ControlLayout kStartControls[] = {
    {S::kClientDirField, K::EditBox, "", 8, 16, 336, 32, {}, P::Default, {}, "CF安装目录"},
    {S::kBrowseButton, K::Button, "请选择CF安装目录", 352, 8, 112, 40},
    {S::kQuestionLabel, K::TransparentLabel, "呐呢？客户端地址是什么？我不知道啊，那就看下面吧", 88, 48, 296, 24},
    {S::kRegistryGroup, K::GroupBox, "No.1", 8, 72, 220, 80, {}, P::Custom, {}, {}, {}, {S::kRegistryHint}},
    {S::kRegistryHint, K::TransparentLabel, "点击下面的搜索按钮可以搜索注册表上CF的客户端地址", 8, 16, 208, 24, S::kRegistryGroup},
    {S::kRegistryLookupLink, K::Hyperlink, "搜索CF客户端地址", 40, 48, 136, 24, S::kRegistryGroup, P::Default, {}, {}, {}, {S::kRegistryHint}},
    {S::kRunningClientGroup, K::GroupBox, "No.2", 240, 72, 220, 80, {}, P::Custom, {}, {}, {}, {S::kRunningClientHint}},
    {S::kRunningClientHint, K::TransparentLabel, "打开你要转换的CF的客户端的登录器后，点击下面的搜索按钮即可", 8, 16, 208, 24, S::kRunningClientGroup},
    {S::kRunningClientSearchLink, K::Hyperlink, "搜索CF客户端地址", 40, 48, 136, 24, S::kRunningClientGroup, P::Default, {}, {}, {}, {S::kRunningClientHint}},
    {S::kDownloadLink, K::Hyperlink, "我不想转换了，点此获取体验服完整版客户端下载地址", 8, 160, 448, 16, {}, P::Default},
};

constexpr ControlLayout kMainControls[] = {
    {M::kZoneLine, K::TransparentLabel, kDetecting, 8, 8, 456, 16},
    {M::kVersionLine, K::TransparentLabel, kDetecting, 8, 32, 456, 16},
    {M::kRefreshTimer, K::Timer, "", 8, 48, 32, 32, {}, P::Default},
    // The prompt on one line, level with the field's text, which stands in the middle of its box.
    {M::kVersionPrompt, K::TransparentLabel, "请填写完整版本号：", 8, 72, 112, 16},
    // The version field, where the window's focus starts, is described by the two lines of
    // what the installation is set to as well as by the hint: a screen reader's user hears
    // them first.
    {M::kVersionField, K::EditBox, "", 120, 64, 144, 32, {}, P::Default, {}, {}, M::kVersionPrompt,
     {M::kZoneLine, M::kVersionLine, M::kVersionHint}},
    {M::kVersionHint, K::TransparentLabel, "请填写要转换的版本号，不会填写请直接点转换，将自动填写", 280, 56, 192, 32, {}, P::Default},
    {M::kRecommendationGroup, K::GroupBox, "推荐填写", 280, 88, 192, 120},
    {M::kRecommendationCaptions, K::TransparentLabel, "体验服一区：\r\n\r\n体验服二区：\r\n\r\n体验服三区：\r\n\r\n      正服：", 8, 24, 72, 88, M::kRecommendationGroup},
    // Each value on the line of its caption (every other line of the captions, which stand
    // kLabelLinePitch apart), inside the group's frame.
    {M::kZone1Recommendation, K::TransparentLabel, kFetching, 80, 24, 96, 16, M::kRecommendationGroup},
    {M::kZone2Recommendation, K::TransparentLabel, kFetching, 80, 48, 96, 16, M::kRecommendationGroup},
    {M::kZone3Recommendation, K::TransparentLabel, kFetching, 80, 72, 96, 16, M::kRecommendationGroup},
    {M::kLiveRecommendation, K::TransparentLabel, kFetching, 80, 96, 96, 16, M::kRecommendationGroup},
    {M::kZone1Button, K::Button, "转换到体验服一区", 8, 112, 104, 40},
    {M::kZone2Button, K::Button, "转换到体验服二区", 160, 112, 104, 40},
    {M::kZone3Button, K::Button, "转换到体验服三区", 8, 168, 104, 40},
    {M::kLiveButton, K::Button, "还原到正式服", 160, 168, 104, 40},
    {M::kQuestionsGroup, K::GroupBox, "常见问题区", 8, 216, 464, 72},
    {M::kVersionsPageLink, K::Hyperlink, "版本推荐失败怎么办？点此解决", 8, 16, 216, 16, M::kQuestionsGroup, P::Default, kVersionsPage},
    {M::kConversionPatchLink, K::Hyperlink, "转换出现问题？点此下载临时转换补丁", 240, 16, 216, 16, M::kQuestionsGroup, P::Default, kConversionPatchShare},
    {M::kUpgradePatchLink, K::Hyperlink, "点此下载体验服手动升级补丁", 8, 32, 216, 16, M::kQuestionsGroup, P::Default},
    {M::kReleaseDatesLink, K::Hyperlink, "体验服什么时候发点？", 240, 32, 216, 16, M::kQuestionsGroup, P::Default, kReleaseDatesPost},
    {M::kDownloadLink, K::Hyperlink, "点此获取体验服完整版客户端下载地址", 8, 48, 216, 16, M::kQuestionsGroup, P::Default},
    {M::kBackToStartLink, K::Hyperlink, "点此重新选择要转换的CF客户端", 240, 48, 216, 16, M::kQuestionsGroup, P::Default},
    {M::kPlayerGroupLabel, K::TransparentLabel, "CF体验服一区Vorlan群：615204873", 8, 288, 216, 24},
    {M::kGroupJoinButton, K::PictureButton, "", 216, 288, 90, 22, {}, P::Hand, {}, "加入QQ群", {}, {M::kPlayerGroupLabel}},
    {M::kAuthorLabel, K::TransparentLabel, "作者体验服昵称：Hollin_Q", 312, 288, 160, 24},
};

constexpr ControlLayout kDownloadControls[] = {
    {D::kZone1Group, K::GroupBox, "体验服一区", 8, 8, 320, 80},
    {D::kZone1FullClientLink, K::Hyperlink, "普通下载", 8, 32, 80, 32, D::kZone1Group, P::Default},
    {D::kZone1QqMemberLink, K::Hyperlink, "QQ会员下载器", 112, 32, 80, 32, D::kZone1Group, P::Default},
    {D::kZone1BlueDiamondLink, K::Hyperlink, "蓝钻下载器", 224, 32, 80, 32, D::kZone1Group, P::Default},
    {D::kZone2Group, K::GroupBox, "体验服二区", 8, 96, 320, 80},
    {D::kZone2FullClientLink, K::Hyperlink, "普通下载", 8, 32, 80, 32, D::kZone2Group, P::Default},
    {D::kZone2QqMemberLink, K::Hyperlink, "QQ会员下载器", 112, 32, 80, 32, D::kZone2Group, P::Default},
    {D::kZone2BlueDiamondLink, K::Hyperlink, "蓝钻下载器", 224, 32, 80, 32, D::kZone2Group, P::Default},
    {D::kZone3Group, K::GroupBox, "体验服三区", 8, 184, 320, 80},
    {D::kZone3FullClientLink, K::Hyperlink, "普通下载", 8, 32, 80, 32, D::kZone3Group, P::Default},
    {D::kZone3QqMemberLink, K::Hyperlink, "QQ会员下载器", 112, 32, 80, 32, D::kZone3Group, P::Default},
    {D::kZone3BlueDiamondLink, K::Hyperlink, "蓝钻下载器", 224, 32, 80, 32, D::kZone3Group, P::Default},
};

constexpr std::array kLayouts = {
    WindowLayout{Window::Start, "【Vorlan】Zonvex - 请选择您的客户端地址", 50, 50, 475, 207, kStartControls},
    WindowLayout{Window::Main, "【Vorlan】Zonvex", 50, 50, 483, 341, kMainControls},
    // The download window is closed with Esc, as a dialog is; the other two are main windows.
    WindowLayout{Window::Download, "【Vorlan】穿越火线体验服客户端完整版下载地址", 50, 50, 340, 300, kDownloadControls, true},
};

}  // namespace

std::span<const WindowLayout> Layouts() { return kLayouts; }

const WindowLayout& LayoutOf(Window window) {
    for (const auto& layout : kLayouts)
        if (layout.window == window) return layout;
    std::abort();
}

}  // namespace zonvex
