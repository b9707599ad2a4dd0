#include "app/editor/panels/sidebar/audio_clip_rows.h"

#include "app/editor/editor.h"
#include "app/editor/panels/sidebar/controls.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {

void audio_clip_actions(editor::Editor& ed, const std::string& id) {
  if (sidebar::button(ed.view(), "Split at playhead")) ed.split_at_playhead();
  ImGui::SameLine();
  const bool split = sidebar::button(ed.view(), "Split to new layer");
  if (ImGui::IsItemHovered()) widgets::tooltip_text("Cut at the playhead and move the right-hand part one lane down");
  if (split) ed.split_audio_clip(id, ed.playhead, true);
  ImGui::SameLine();
  if (sidebar::button(ed.view(), "Delete")) ed.delete_selection();
}

void audio_clip_layer_moves(editor::Editor& ed, const std::string& id, std::uint32_t layer) {
  if (sidebar::button(ed.view(), "Move up", layer != 0))
    ed.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, id}, -1);
  ImGui::SameLine();
  if (sidebar::button(ed.view(), "Move down")) ed.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, id}, +1);
}

}  // namespace vorelle::sidebar
