#pragma once
// The start bar's popup menus: a menu tied to a widget (a click on it opens the menu, a further
// click closes it), placed by one corner against a point, in the bar's overlay frame.

#include "ui/context.h"

#include <functional>
#include <optional>

namespace vorelle::screens {

// `pivot` is the menu's corner put at `anchor`: (0, 1) bottom-left, (1, 1) bottom-right. The
// body runs inside the menu; the menu's rectangle is returned while it shows.
std::optional<ui::Rect> anchored_popup(ui::Context& ctx, const char* id, const ui::Response& owner, ui::Vec2 anchor,
                                       ui::Vec2 pivot, const std::function<void()>& body);
// Where a menu of the bar's item at `x` is anchored: above the bar, clear of its frame, so that no
// line of the bar runs under the menu.
ui::Vec2 above_bar(const ui::Rect& bar, float x);
// Whether any popup menu of the toolkit is open.
bool any_popup_open();

}  // namespace vorelle::screens
