// SPDX-License-Identifier: GPL-3.0-or-later
#include "bulletins/bulletins.h"

#include "program/background.h"
#include "program/controls.h"

#include <random>

namespace zonvex {

namespace {

constexpr std::string_view kNoPatchMessage = "目前暂时无手动补丁下载。";
constexpr std::string_view kAnnouncementUnread = "公告读取失败：";
constexpr std::string_view kDownloadLinksUnread = "公告页面读取失败，没有获取到下载地址：";
constexpr std::string_view kLinkNotGiven = "暂时没有获取到这个链接（公告页面还没有读取成功，或者页面上没有它），请稍后再试。";

// A link the maker offers none of, or the page did not give: say so instead of opening it.
void FollowLink(Program& p, const Text& link, std::string_view noneMessage) {
    if (OffersNoLink(link))
        p.ui.message(Text(noneMessage));
    else if (link.empty())
        p.ui.message(Text(kLinkNotGiven));
    else
        p.platform.shell.open(link);
}

// What a page read in the background is given: the reader and the address.
struct PageSource {
    Http* http;
    std::string url;
};
PageRead ReadPageFrom(const PageSource& source) { return ReadPage(*source.http, source.url); }

// A read that could not be run at all.
PageRead Unread() { return {{}, ReadFailure::Other, 0}; }

// MainWindow's creation reads the bulletin page, then announces; what follows the
// announcement travels with the read.
struct AnnouncementSource {
    PageSource page;
    void (*then)(Program&);
};
struct AnnouncementRead {
    PageRead page;
    void (*then)(Program&);
};
AnnouncementRead ReadAnnouncement(const AnnouncementSource& source) { return {ReadPageFrom(source.page), source.then}; }

void Announce(Program& p, AnnouncementRead read) {
    PageRead& page = read.page;
    SharedState& s = p.state;
    s.BulletinPageText = std::move(page.text);
    s.AnnouncementText = AnnouncementOf(s.BulletinPageText);
    p.ui.message(page.failure ? Text(kAnnouncementUnread) + ReadFailureText(*page.failure, page.status)
                              : s.AnnouncementText);
    p.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, RefreshPeriodMs(0, 0));
    read.then(p);
}

// Each tick of MainWindow's timer reads both pages, then applies them together.
struct TickSources {
    PageSource versions, bulletin;
};
struct TickReads {
    PageRead versions, bulletin;
};
TickReads ReadBothPages(const TickSources& sources) {
    PageRead versions = ReadPageFrom(sources.versions);
    return {std::move(versions), ReadPageFrom(sources.bulletin)};
}

void ApplyTick(Program& p, TickReads reads) {
    SharedState& s = p.state;
    s.Recommendations = {true, reads.versions.failure, RecommendedVersions(reads.versions.text)};
    ShowRecommendations(p);
    s.BulletinPageText = std::move(reads.bulletin.text);
    s.PatchLink = PatchLinkOf(s.BulletinPageText);
    // A site that cannot be read is asked less often, and players' reads spread apart.
    const bool failed = reads.versions.failure || reads.bulletin.failure;
    s.Refresh.failuresInARow = failed ? s.Refresh.failuresInARow + 1 : 0;
    const double spread = std::uniform_real_distribution<double>(-1.0, 1.0)(s.Refresh.random);
    p.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, RefreshPeriodMs(s.Refresh.failuresInARow, spread));
}

// DownloadWindow's own read of the bulletin page, when none was read before it opened.
void ApplyDownloadPage(Program& p, PageRead read) {
    SharedState& s = p.state;
    if (read.failure) {
        p.ui.message(Text(kDownloadLinksUnread) + ReadFailureText(*read.failure, read.status));
        return;
    }
    s.BulletinPageText = std::move(read.text);
    s.DownloadLinks = DownloadLinksOf(s.BulletinPageText);
}

}  // namespace

void AnnounceAndStartRefreshing(Program& p, void (*then)(Program&)) {
    // The read waits on the maker's server; the window answers meanwhile.
    const PageSource page{&p.platform.http, p.pages.bulletinPage};
    InBackground(p, Window::Main, {}, AnnouncementSource{page, then}, ReadAnnouncement, Announce,
                 AnnouncementRead{Unread(), then});
}

void OnRecommendationTick(Program& p) {
    // A tick that comes while the last one's reads still wait does nothing.
    const TickSources sources{{&p.platform.http, p.pages.versionsPage}, {&p.platform.http, p.pages.bulletinPage}};
    InBackground(p, Window::Main, main_window::kRefreshTimer, sources, ReadBothPages, ApplyTick,
                 TickReads{Unread(), Unread()});
}

void ShowRecommendations(Program& p) {
    const RecommendationState& r = p.state.Recommendations;
    const std::array<Recommendation, 4> recommendations = ReadRecommendations(r.versions);
    for (size_t i = 0; i < kRecommendationLabels.size(); ++i) {
        const Text caption = r.arrived ? RecommendationCaption(recommendations[i]) : Text(kFetching);
        p.ui.setText(Window::Main, kRecommendationLabels[i], caption);
        p.ui.setDescription(Window::Main, kZoneButtons[i], Text(kRecommendedPrefix) + caption);
    }
}

Text RecommendationCaption(const Recommendation& recommendation) {
    switch (recommendation.kind) {
        case Recommendation::Kind::Missing: return Text(kNotFetched);
        case Recommendation::Kind::NotAVersion: return VersionRefusalCaption(*recommendation.refusal);
        case Recommendation::Kind::StopWord: return recommendation.text;
        case Recommendation::Kind::Version: break;
    }
    // A version has no place to break a line: one longer than the label's line is shown cut,
    // and whole in the message of a switch that takes it.
    if (recommendation.text.size() <= kLongestVersionShown) return recommendation.text;
    return recommendation.text.substr(0, kLongestVersionShown - 1) + "…";
}

void CutDownloadLinks(Program& p) {
    SharedState& s = p.state;
    if (!s.BulletinPageText.empty()) {
        s.DownloadLinks = DownloadLinksOf(s.BulletinPageText);
        return;
    }
    // No bulletin page read (none of a main window, or its last read failed): the window reads
    // it itself, and answers meanwhile; pressing a link before the read ends says to wait.
    s.DownloadLinks = {};
    InBackground(p, Window::Download, {}, PageSource{&p.platform.http, p.pages.bulletinPage}, ReadPageFrom,
                 ApplyDownloadPage, Unread());
}

void OnDownloadLinkPressed(Program& p, size_t zone, size_t kind) {
    FollowLink(p, p.state.DownloadLinks[zone][kind], kNoDownloadMessages[kind]);
}

void OnPatchLinkPressed(Program& p) { FollowLink(p, p.state.PatchLink, kNoPatchMessage); }

}  // namespace zonvex
