// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_common/window_layouts.h"

#include <algorithm>
#include <cstdlib>

namespace zonvex {

// A Window value outside these three cases, such as one made by a cast, falls through to the
// generic name.
std::string_view WindowName(Window window) {
    switch (window) {
        case Window::Start: return "StartWindow";
        case Window::Main: return "MainWindow";
        case Window::Download: return "DownloadWindow";
    }
    return "a window";
}

// The first layout for the window is returned; a window without a layout ends the program rather
// than returning a reference to nothing.
const WindowLayout& LayoutOf(std::span<const WindowLayout> layouts, Window window) {
    for (const auto& l : layouts)
        if (l.window == window) return l;
    std::abort();
}

// Two passes over the controls; for example, [Label, GroupBox A, Edit, GroupBox B] becomes [A, B,
// Label, Edit]. The pointers stay valid only while the layout's controls do.
std::vector<const ControlLayout*> BuildingOrder(const WindowLayout& layout) {
    std::vector<const ControlLayout*> order;
    order.reserve(layout.controls.size());
    for (bool groups : {true, false})
        for (const ControlLayout& c : layout.controls)
            if ((c.kind == ControlKind::GroupBox) == groups) order.push_back(&c);
    return order;
}

}  // namespace zonvex

namespace zonvex {

// A grouped control's top is measured against the group's own height; for example, a group 100
// high gives a bottom of 98, so a control at top 60 and height 20 may grow to 38.
int TallestHeight(const WindowLayout& layout, const ControlLayout& control) {
    int bottom = layout.height;
    if (!control.group.empty()) {
        const ControlLayout* group = layout.control(control.group);
        if (!group) std::abort();  // a layout naming a group it does not have is a mistake
        bottom = group->height - kGroupFrame;
    }
    return std::max(control.height, bottom - control.top);
}

// Any kind not listed as taking the focus gives false.
bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::EditBox:
        case ControlKind::Button:
        case ControlKind::PictureButton:
        case ControlKind::Hyperlink: return true;
        case ControlKind::TransparentLabel:
        case ControlKind::GroupBox:
        case ControlKind::Timer: break;
    }
    return false;
}

// Keeps the layout's order and only filters it, so the reading order decides the tab order.
std::vector<const ControlLayout*> KeyboardOrder(const WindowLayout& layout) {
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& c : layout.controls)
        if (TakesFocus(c.kind)) order.push_back(&c);
    return order;
}

namespace {

// An empty label means none and gives an empty caption; a label the layout does not have ends the
// program.
std::string_view CaptionOf(const WindowLayout& layout, std::string_view label) {
    if (label.empty()) return {};
    const ControlLayout* c = layout.control(label);
    if (!c) std::abort();  // a layout naming a label it does not have is a mistake in the program
    return c->caption;
}

}  // namespace

// The control's own accessible name takes precedence over the caption of the label that names it.
std::string_view AccessibleNameOf(const WindowLayout& layout, const ControlLayout& control) {
    if (!control.accessibleName.empty()) return control.accessibleName;
    return CaptionOf(layout, control.labelledBy);
}

Text DescriptionFrom(const WindowLayout& layout, const ControlLayout& control,
                     const std::function<Text(std::string_view label)>& captionOf) {
    Text description;
    // Empty entries are skipped. A separator is added only after text has been gathered, so for
    // {"a", "", "b"} the result is a's caption, CR LF, then b's caption.
    for (std::string_view label : control.describedBy) {
        if (label.empty()) continue;
        if (!layout.control(label)) std::abort();  // a layout naming a label it does not have is a mistake
        if (!description.empty()) description += "\r\n";
        description += captionOf(label);
    }
    return description;
}

Text AccessibleDescriptionOf(const WindowLayout& layout, const ControlLayout& control) {
    // Captions come from the layout as written, not as they read now.
    return DescriptionFrom(layout, control, [&](std::string_view label) { return Text(CaptionOf(layout, label)); });
}

bool DescribedBy(const ControlLayout& control, std::string_view label) {
    // An empty entry never matches, even when asked about an empty label.
    for (std::string_view l : control.describedBy)
        if (!l.empty() && l == label) return true;
    return false;
}

}  // namespace zonvex
