#pragma once
// The "Fade in" (first slice) or "Transition" sub-menu of a clip's timeline menu: one check row
// per transition choice, the slice's current one marked; a row, marked or not, sets the slice's
// transition (starting at 500 ms) or removes it, as one step.

#include "app/editor/menu_entries.h"

#include <cstddef>
#include <vector>

namespace vorelle::timeline {

// The rows alone. The menu stays open over frames in which the project can change under it (an
// agent's turn, a reload), so a row looks its slice up again when chosen: gone, it writes
// nothing and records no step.
std::vector<editor::MenuEntry> transition_menu_items(const editor::EditorView& ed, std::size_t slice_index);
editor::MenuEntry transition_menu(const editor::EditorView& ed, std::size_t slice_index);

}  // namespace vorelle::timeline
