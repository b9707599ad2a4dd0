#pragma once
// The transitions a slice of the first scene can be entered by, as the sidebar and the
// timeline's transition menus offer them. The first slice's transition is how the video
// starts, so it gets its own, shorter list: "fade-black" reads "From black" there and "Dip to
// black" at a cut.

#include "vl_project/slice.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vorelle::editor {

struct TransitionChoice {
  std::optional<std::string_view> kind;  // none: the slice has no vlTransition
  std::string_view label;
};

// The options of the slice at `slice_index`, in display order; the first is always none.
std::span<const TransitionChoice> transition_choices(std::size_t slice_index);

// The option a slice with `transition` shows: the one whose kind equals the stored kind byte
// for byte, else the first (also for a kind the list does not offer).
std::size_t shown_transition_choice(std::span<const TransitionChoice> choices,
                                    const std::optional<vl_project::Transition>& transition);

}  // namespace vorelle::editor
