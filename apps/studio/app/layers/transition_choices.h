#pragma once
// The transitions a slice can lead in with: the vocabulary the timeline's transition sub-menu
// offers. The first slice only fades in from black; a cut offers the blends.

#include "app/timeline/menu_entries.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vorelle::layers {

struct TransitionChoice {
  std::optional<std::string_view> kind;  // none: no transition
  std::string_view label;
};

std::vector<TransitionChoice> transition_choices(std::size_t slice_index);

// The "Fade in" (slice 0) or "Transition" sub-menu of a clip's menu: one check row per choice,
// the current one marked; a row, marked or not, sets the slice's transition (500 ms) or
// removes it, as one step.
timeline::MenuEntry transition_menu(const editor::Editor& ed, std::size_t slice_index);

}  // namespace vorelle::layers
