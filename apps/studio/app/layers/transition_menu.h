#pragma once
// The "Fade in" (first slice) or "Transition" sub-menu of a clip's timeline menu: one check row
// per transition choice, the slice's current one marked; a row, marked or not, sets the slice's
// transition (starting at 500 ms) or removes it, as one step.

#include "app/timeline/menu_entries.h"

#include <cstddef>

namespace vorelle::layers {

timeline::MenuEntry transition_menu(const editor::Editor& ed, std::size_t slice_index);

}  // namespace vorelle::layers
