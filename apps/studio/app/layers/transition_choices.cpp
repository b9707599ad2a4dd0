/*
 * Builds the transition submenu for one slice of the first scene, with a check on the current
 * choice and an edit behind each row. The project must have at least one scene.
 */
#include "app/layers/transition_choices.h"

#include "app/editor/editor.h"

namespace vorelle::layers {
namespace {

constexpr TransitionChoice kStartChoices[] = {{std::nullopt, "None"}, {"fade-black", "From black"}};
constexpr TransitionChoice kCutChoices[] = {
    {std::nullopt, "Cut"}, {"crossfade", "Crossfade"}, {"fade-black", "Dip to black"}, {"blur", "Blur"}};

}  // namespace

std::vector<TransitionChoice> transition_choices(std::size_t slice_index) {
  if (slice_index == 0) return {std::begin(kStartChoices), std::end(kStartChoices)};
  return {std::begin(kCutChoices), std::end(kCutChoices)};
}

timeline::MenuEntry transition_menu(const editor::Editor& ed, std::size_t slice_index) {
  const auto& slices = ed.project().scenes.front().slices;
  std::optional<std::string> current;
  if (slice_index < slices.size() && slices[slice_index].transition)
    current = std::string(slices[slice_index].transition->kind.text());
  std::vector<timeline::MenuEntry> rows;
  for (const TransitionChoice& c : transition_choices(slice_index)) {
    // The row without a kind is marked when the slice has no transition. A kind missing from the
    // table, such as "crossfade" on slice 0, leaves all rows unmarked.
    const bool marked = c.kind ? current == *c.kind : !current;
    std::optional<std::string> kind;
    if (c.kind) kind = std::string(*c.kind);
    rows.push_back(timeline::check_row(std::string(c.label), marked, [kind, slice_index](editor::Editor& e) {
      if (kind) {
        e.set_slice_transition(*kind, slice_index);  // 500 ms, as every new transition starts
        return;
      }
      // The snapshot comes before the change so that it holds the old transition. The index is
      // checked again because the slices may have changed since the menu was built.
      e.snapshot_step();
      auto& all = e.project().scenes.front().slices;
      if (slice_index < all.size()) all[slice_index].transition.reset();
      e.project_changed();
    }));
  }
  return timeline::sub_menu(slice_index == 0 ? "Fade in" : "Transition", std::move(rows));
}

}  // namespace vorelle::layers
