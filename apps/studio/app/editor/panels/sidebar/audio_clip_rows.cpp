/*
 * Draws the button rows for one audio clip and turns a click into a call on the view's actions
 * within the same frame. No state is kept here between frames.
 */
#include "app/editor/panels/sidebar/audio_clip_rows.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {

void audio_clip_actions(const editor::EditorView& view, const std::string& id) {
  if (panels::button(view, "Split at playhead")) view.actions.split_at_playhead();
  ImGui::SameLine();
  // IsItemHovered asks about the item drawn last, so the tooltip test follows the button directly
  // and the click is acted on after it.
  const bool split = panels::button(view, "Split to new layer");
  if (ImGui::IsItemHovered()) widgets::tooltip_text("Cut at the playhead and move the right-hand part one lane down");
  if (split) view.actions.split_audio_clip(id, view.playhead, true);
  ImGui::SameLine();
  // Works on the selection, not on `id`.
  if (panels::button(view, "Delete")) view.actions.delete_selection();
}

void audio_clip_layer_moves(const editor::EditorView& view, const std::string& id, std::uint32_t layer) {
  // Layer 0 is the top, so there is no lane at -1 to move to.
  if (panels::button(view, "Move up", layer != 0))
    view.actions.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, id}, -1);
  ImGui::SameLine();
  if (panels::button(view, "Move down"))
    view.actions.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, id}, +1);
}

}  // namespace vorelle::sidebar
