#pragma once
// Menus that a button opens below itself: a click on the button opens or closes the menu, a
// click outside it or on one of its rows (close_menu) closes it. The press that closes an open
// menu from its own button does not open it again on release.

#include "ui/context.h"
#include "ui/interact.h"

#include <cstdint>
#include <functional>

namespace vorelle::ui {

// Draws the menu of `button` (its response this frame) while it is open, at least `min_width`
// wide, placed by `menu_position`. `id` is stable per button. True while the menu is open.
bool popup_below(std::uint32_t id, const Response& button, float min_width, const std::function<void()>& body);

// Where a menu `menu` big opens from `button` in a window `window` big: at the button's
// bottom-left, above the button when only there it fits, ending at the button's right edge when
// only so it fits, then moved to lie inside the window.
Vec2 menu_position(Rect button, Vec2 menu, Vec2 window);

// Closes the menu being drawn (a row was chosen).
void close_menu();

// Whether the menu of `id` is open (for tests and for callers that draw the button's state).
bool menu_open(std::uint32_t id);

}  // namespace vorelle::ui
