/*
 * Draws one frame of the recording controls in a window laid over the whole main viewport and
 * passes their outcome back. A frame in which that window is not visible yields Continue and
 * leaves `dragging` as it was.
 */
#include "app/screens/recording.h"

#include "app/screens/recorder/recording_controls.h"
#include "app/screens/screen_window.h"
#include "ui/window_scope.h"

namespace vorelle::screens {

recorder::ControlsOutcome draw_recording(ui::Context& ctx, screen::Recording& s, bool& dragging,
                                         const recorder::RecorderServices& services) {
  recorder::ControlsOutcome out = recorder::outcome::Continue{};
  cover_window();
  const ui::WindowScope window("##recording", kFullWindow);
  if (!window.visible) return out;
  const ImVec2 o = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  out = recorder::recording_controls(s.screen, {{o.x, o.y}, {o.x + size.x, o.y + size.y}}, ctx, services);
  // Runs after the controls and still inside the window scope, because its hover tests refer to
  // the current window.
  background_drag(ctx, dragging);
  return out;
}

}  // namespace vorelle::screens
