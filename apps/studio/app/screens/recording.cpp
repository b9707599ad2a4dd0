#include "app/screens/recording.h"

#include "app/screens/screen_window.h"
#include "app/theme.h"
#include "ui/window_scope.h"
#include "widgets/buttons.h"

namespace vorelle::app {

std::optional<StopRecording> draw_recording(ui::Context& ctx, screen::Recording& s, bool& dragging) {
  std::optional<StopRecording> out;
  cover_window();
  const ui::WindowScope window("##recording", kFullWindow);
  if (window.visible) {
    const ImVec2 o = ImGui::GetWindowPos();
    s.controls = ui::Rect{{0, 0}, {520, 110}};
    ImGui::GetWindowDrawList()->AddRectFilled(o, ImVec2(o.x + 520, o.y + 110),
                                              theme::color_u32(theme::role::OverlayFill), 10);
    ImGui::SetCursorScreenPos(ImVec2(o.x + 24, o.y + 40));
    if (widgets::primary_button(ctx, "Stop").clicked) out = StopRecording{};
    background_drag(ctx, dragging);
  }
  return out;
}

}  // namespace vorelle::app
