#pragma once
// The timeline's one context menu, as the window's context menu target names it: the menus of
// clips, zoom and mask items, chapter markers and the lanes' empty parts. Every frame the menu
// is built again from the editor; a target whose item is gone closes it.

#include "app/editor/menu_entries.h"
#include "ui/context_menu.h"

#include <cstdint>
#include <optional>

namespace vorelle::ui {
class Context;
}

namespace vorelle::timeline {

// The menu of a target; none for a kind the timeline does not own. Item menus of an item that
// is gone have no entries.
std::optional<editor::Menu> menu_for(const editor::EditorView& ed, const ui::MenuTarget& target);

// Where a menu of `size` opened at the pointer goes in a window of `window`: down and right of
// the pointer, or up (and left) where that would run past the window's edge; a menu taller than
// the window starts at its top.
ui::Vec2 menu_position(ui::Vec2 pointer, ui::Vec2 size, ui::Vec2 window);

// Draws the open menu, carries out the chosen entry and closes the menu after a choice, on a
// click outside it or when its item is gone. `shown_serial` is the caller's memory of the menu
// it showed (the toolkit opens it in the frame after the right-click, whose press would close
// it again).
void draw_context_menu(ui::Context& ctx, const editor::EditorView& ed, std::uint64_t& shown_serial);

}  // namespace vorelle::timeline
