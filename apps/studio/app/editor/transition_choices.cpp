/*
 * Offers a fixed list of options for a slice's position and finds the row of it that matches a
 * stored transition.
 */
#include "app/editor/transition_choices.h"

namespace vorelle::editor {
namespace {

constexpr TransitionChoice kOpening[] = {{std::nullopt, "None"}, {"fade-black", "From black"}};
constexpr TransitionChoice kAtACut[] = {
    {std::nullopt, "Cut"}, {"crossfade", "Crossfade"}, {"fade-black", "Dip to black"}, {"blur", "Blur"}};

}  // namespace

std::span<const TransitionChoice> transition_choices(std::size_t slice_index) {
  if (slice_index == 0) return kOpening;
  return kAtACut;
}

std::size_t shown_transition_choice(std::span<const TransitionChoice> choices,
                                    const std::optional<vl_project::Transition>& transition) {
  if (!transition) return 0;
  // Row 0 has no kind and never matches: "crossfade" gives 1 at a cut but 0 in the opening list.
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].kind && *choices[i].kind == transition->kind.text()) return i;
  return 0;
}

}  // namespace vorelle::editor
