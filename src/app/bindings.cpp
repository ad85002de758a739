// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bindings.h"

#include "app/group_link.h"
#include "app/layouts.h"
#include "app/window_flow.h"
#include "bulletins/bulletins.h"
#include "client_config/switch_zone.h"
#include "client_location/client_directory.h"
#include "program/controls.h"

namespace zonvex {

namespace {

// One row of the table Dispatch searches: a window, control and event, and the handler run when
// all three match.
struct Binding {
    Window window;
    std::string_view control;  // empty for the window's own Created event
    Event event;
    // A plain function pointer, so only captureless lambdas fit; that is why the zone buttons name
    // their zone inside the lambda and the download links take theirs as template arguments.
    void (*handler)(Program&);
};

// DownloadWindow's hyperlinks, one for each entry of kDownloadLinkControls.
template <size_t Zone, size_t Kind>
constexpr Binding DownloadLinkBinding() {
    // Zone and Kind are compile-time values, so the lambda captures nothing; for example,
    // DownloadLinkBinding<1, 2> binds kDownloadLinkControls[1][2] to OnDownloadLinkPressed(p, 1,
    // 2).
    return {Window::Download, kDownloadLinkControls[Zone][Kind], Event::Pressed,
            [](Program& p) { OnDownloadLinkPressed(p, Zone, Kind); }};
}

// Searched from the front; if two rows held the same window, control and event, only the first
// would ever run.
constexpr Binding kBindings[] = {
    {Window::Start, {}, Event::Created, OnStartWindowCreated},
    {Window::Start, start_window::kClientDirField, Event::TextChanged, OnClientDirChanged},
    {Window::Start, start_window::kBrowseButton, Event::Clicked, OnBrowseForClientDir},
    {Window::Start, start_window::kRegistryLookupLink, Event::Pressed, OnRegistryLookup},
    {Window::Start, start_window::kRunningClientSearchLink, Event::Pressed, OnRunningClientSearch},
    {Window::Start, start_window::kDownloadLink, Event::Pressed, OnDownloadFromStart},

    {Window::Main, {}, Event::Created, OnMainWindowCreated},
    {Window::Main, main_window::kZone1Button, Event::Clicked, [](Program& p) { SwitchZone(p, ZoneProfile::TestZone1); }},
    {Window::Main, main_window::kZone2Button, Event::Clicked, [](Program& p) { SwitchZone(p, ZoneProfile::TestZone2); }},
    {Window::Main, main_window::kZone3Button, Event::Clicked, [](Program& p) { SwitchZone(p, ZoneProfile::TestZone3); }},
    {Window::Main, main_window::kLiveButton, Event::Clicked, [](Program& p) { SwitchZone(p, ZoneProfile::LiveServers); }},
    {Window::Main, main_window::kDownloadLink, Event::Pressed, OnDownloadFromMain},
    {Window::Main, main_window::kBackToStartLink, Event::Pressed, OnBackToStart},
    {Window::Main, main_window::kRefreshTimer, Event::Tick, OnRecommendationTick},
    {Window::Main, main_window::kUpgradePatchLink, Event::Pressed, OnPatchLinkPressed},
    {Window::Main, main_window::kGroupJoinButton, Event::Clicked, OnGroupJoinClicked},

    {Window::Download, {}, Event::Created, OnDownloadWindowCreated},
    DownloadLinkBinding<0, 0>(), DownloadLinkBinding<0, 1>(), DownloadLinkBinding<0, 2>(),
    DownloadLinkBinding<1, 0>(), DownloadLinkBinding<1, 1>(), DownloadLinkBinding<1, 2>(),
    DownloadLinkBinding<2, 0>(), DownloadLinkBinding<2, 1>(), DownloadLinkBinding<2, 2>(),
};

}  // namespace

void Dispatch(Program& p, Window window, std::string_view control, Event event) {
    for (const Binding& b : kBindings) {
        // Controls are compared by their text, and a window's Created event matches only the row
        // whose control is empty.
        if (b.window == window && b.control == control && b.event == event) {
            b.handler(p);
            return;
        }
    }
    // Events with no row, other than Pressed, are dropped without effect.
    if (event != Event::Pressed) return;
    // A Pressed control with no row opens the address its layout gives it, if any; a row for the
    // same control always runs instead of this.
    if (const ControlLayout* c = LayoutOf(window).control(control); c && !c->address.empty())
        p.platform.shell.open(Text(c->address));
}

}  // namespace zonvex
