#include "ui/text_focus.h"

#include "ui/input.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace vorelle::ui {

void focus_text_field(Context& ctx, FocusRule rule, std::uint32_t id) {
  // The frame the field was last drawn in; a gap of a frame means it appears anew.
  const double frame = static_cast<double>(ctx.frame_number());
  const auto last = ctx.widget_memory().time(id);
  ctx.widget_memory().set_time(id, frame);
  if (rule == FocusRule::EveryFrame || !last || *last + 1 < frame) ImGui::SetKeyboardFocusHere();
}

bool select_text_of_active_field() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return false;
  g.InputTextState.SelectAll();
  return true;
}

void hide_key_from_fields(int code) {
  ImGuiIO& io = ImGui::GetIO();
  if (code < 0 || code >= static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) return;
  io.KeysDown[code] = false;
  io.KeysDownDuration[code] = -1;
  // The keyboard navigation read the key when the frame began: Enter as its input key (a field
  // that sees it there lets go of the focus), Space as its activation (of the field that last
  // had the focus, which would take the keyboard).
  io.NavInputs[ImGuiNavInput_Input] = 0;
  io.NavInputsDownDuration[ImGuiNavInput_Input] = -1;
  ImGuiContext& g = *ImGui::GetCurrentContext();
  g.NavActivateId = g.NavActivateDownId = g.NavActivatePressedId = g.NavActivateInputId = 0;
}

bool escape_leaves_field(Context& ctx, std::uint32_t edit_id) {
  if (edit_id == 0 || ImGui::GetActiveID() != edit_id || !ctx.consume_key(key::Escape)) return false;
  hide_key_from_fields(key::Escape);
  ImGui::ClearActiveID();
  return true;
}

}  // namespace vorelle::ui
