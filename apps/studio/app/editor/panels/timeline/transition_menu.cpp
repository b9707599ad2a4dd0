/*
 * Each row holds the slice index and its kind by value in a closure, so it does not depend on the
 * frame that built it. Choosing a row finds the slice again in the first scene, takes the step's
 * snapshot, writes or clears the transition and reports the change.
 */
#include "app/editor/panels/timeline/transition_menu.h"

#include "app/editor/editor_view.h"
#include "app/editor/transition_choices.h"

#include <string>

namespace vorelle::timeline {
namespace {

constexpr double kNewTransitionMs = 500;

void choose(const editor::EditorView& e, std::size_t slice_index, const std::optional<std::string>& kind) {
  auto& scenes = e.project().scenes;
  if (scenes.empty() || slice_index >= scenes.front().slices.size()) return;
  // Taken before the write, so that the step holds the old transition, and after the bounds check,
  // so that a slice that is gone leaves no step.
  e.snapshot_step();
  auto& transition = e.project().scenes.front().slices[slice_index].transition;
  // The whole transition is replaced, its length included: choosing the marked row of a 1200 ms
  // transition puts it back to 500 ms.
  if (kind) transition = vl_project::Transition{std::string_view(*kind), kNewTransitionMs};
  else transition.reset();
  e.project_changed();
}

}  // namespace

std::vector<editor::MenuEntry> transition_menu_items(const editor::EditorView& ed, std::size_t slice_index) {
  std::optional<std::string> current;
  if (!ed.project().scenes.empty()) {
    const auto& slices = ed.project().scenes.front().slices;
    if (slice_index < slices.size() && slices[slice_index].transition)
      current = std::string(slices[slice_index].transition->kind.text());
  }
  std::vector<editor::MenuEntry> rows;
  for (const editor::TransitionChoice& c : editor::transition_choices(slice_index)) {
    // Marked only for an exact kind (or none for none): a kind the list lacks marks no row.
    const bool marked = c.kind ? current == *c.kind : !current;
    std::optional<std::string> kind;
    if (c.kind) kind = std::string(*c.kind);
    rows.push_back(editor::check_row(std::string(c.label), marked,
                                       [kind, slice_index](const editor::EditorView& e) { choose(e, slice_index, kind); }));
  }
  return rows;
}

editor::MenuEntry transition_menu(const editor::EditorView& ed, std::size_t slice_index) {
  return editor::sub_menu(slice_index == 0 ? "Fade in" : "Transition", transition_menu_items(ed, slice_index));
}

}  // namespace vorelle::timeline
