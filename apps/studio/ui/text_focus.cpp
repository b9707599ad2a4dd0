#include "ui/text_focus.h"

#include <imgui.h>

namespace vorelle::ui {

void focus_text_field(Context& ctx, FocusRule rule, std::uint32_t id) {
  // The frame the field was last drawn in; a gap of a frame means it appears anew.
  const double frame = static_cast<double>(ctx.frame_number());
  const auto last = ctx.widget_memory().time(id);
  ctx.widget_memory().set_time(id, frame);
  if (rule == FocusRule::EveryFrame || !last || *last + 1 < frame) ImGui::SetKeyboardFocusHere();
}

}  // namespace vorelle::ui
