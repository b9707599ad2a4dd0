/*
 * Draws the transition block for the clip at the given index: a row of kinds and, if the clip had
 * a transition when the frame began, a duration slider. Picking a kind is a discrete edit, while
 * the slider goes through the gesture pattern and resynchronises playback after a write. The first
 * clip has none before it, so its transition is worded as a fade in. The project must hold at
 * least one scene.
 */
#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "app/editor/transition_choices.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace vorelle::sidebar {
namespace {

constexpr double kNewTransitionMs = 500;

}  // namespace

void transition_inspector(ui::Context& ctx, const editor::EditorView& view, std::size_t index) {
  const auto& slices = view.project().scenes.front().slices;
  if (index >= slices.size()) return;
  // A copy, because the choice row below can replace or remove the stored transition within this
  // same frame.
  const std::optional<vl_project::Transition> had = slices[index].transition;
  const auto choices = editor::transition_choices(index);
  const bool opening = index == 0;
  ImGui::PushID("transition");
  widgets::section_title(ctx, opening ? "Fade in" : "Transition into this clip");
  widgets::hint_label(ctx, opening ? "How the video starts."
                                   : "How the clip before hands over to this one. The last frame before the cut "
                                     "blends into this clip, so the video keeps its length.");
  std::vector<std::string> labels;
  for (const auto& c : choices) labels.emplace_back(c.label);
  if (auto pick = panels::choice(ctx, view, editor::shown_transition_choice(choices, had), labels)) {
    const std::optional<std::string_view> kind = choices[*pick].kind;
    panels::discrete_edit(view, [index, kind](vl_project::Scene& s) {
      if (index >= s.slices.size()) return;
      // Picking a kind stores a fresh transition, so its duration starts at 500 ms whatever the
      // previous one had.
      if (kind) s.slices[index].transition = vl_project::Transition{*kind, kNewTransitionMs};
      else s.slices[index].transition.reset();
    });
  }
  if (had) {
    const auto& now = view.project().scenes.front().slices;
    // Read again after the choice row, so a kind picked this frame already shows its new 0.5 s;
    // the same value stands in if the transition was just removed.
    double seconds = index < now.size() && now[index].transition ? now[index].transition->duration_ms / 1000 : 0.5;
    const auto r = widgets::field_with_label(ctx, "Duration", seconds, 0.1, 2.0, 0.5, " s");
    view.controls["inspector Duration"] = r.slider.rect;
    view.controls["inspector Duration Reset"] = r.reset_rect;
    const auto write = [index, seconds](vl_project::Scene& s) {
      // The slider works in seconds and the project in milliseconds: 1.2 s is stored as 1200.
      // Without a transition nothing is written.
      if (index < s.slices.size() && s.slices[index].transition) s.slices[index].transition->duration_ms = seconds * 1000;
    };
    if (panels::edit_gesture(view, "transition duration", r, write)) view.playback.sync_timeline(view.session);
  }
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
