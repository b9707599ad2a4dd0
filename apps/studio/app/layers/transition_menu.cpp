#include "app/layers/transition_menu.h"

#include "app/editor/editor.h"
#include "app/layers/transition_choices.h"

#include <string>

namespace vorelle::layers {

timeline::MenuEntry transition_menu(const editor::Editor& ed, std::size_t slice_index) {
  const auto& slices = ed.project().scenes.front().slices;
  std::optional<std::string> current;
  if (slice_index < slices.size() && slices[slice_index].transition)
    current = std::string(slices[slice_index].transition->kind.text());
  std::vector<timeline::MenuEntry> rows;
  for (const TransitionChoice& c : transition_choices(slice_index)) {
    // Marked only for an exact kind (or none for none): a kind the list lacks marks no row.
    const bool marked = c.kind ? current == *c.kind : !current;
    std::optional<std::string> kind;
    if (c.kind) kind = std::string(*c.kind);
    rows.push_back(timeline::check_row(std::string(c.label), marked, [kind, slice_index](editor::Editor& e) {
      if (kind) {
        e.set_slice_transition(*kind, slice_index);  // 500 ms, as every new transition starts
        return;
      }
      e.snapshot_step();
      auto& all = e.project().scenes.front().slices;
      if (slice_index < all.size()) all[slice_index].transition.reset();
      e.project_changed();
    }));
  }
  return timeline::sub_menu(slice_index == 0 ? "Fade in" : "Transition", std::move(rows));
}

}  // namespace vorelle::layers
