/*
 * Draws one frame, handing the input to the application's hook before begin_frame() takes it in.
 */
#include "ui/runner.h"

#include <imgui.h>

namespace vorelle::ui {

bool run_frame(Context& ctx, AppHooks& app, RawInput input, float delta_seconds) {
  ctx.make_current();
  app.raw_input_hook(ctx, input);
  // The toolkit asserts that its time step is positive.
  ImGui::GetIO().DeltaTime = delta_seconds > 0 ? delta_seconds : 1.0f / 60.0f;
  ctx.begin_frame(input);
  app.update(ctx);
  return ctx.end_frame();
}

}  // namespace vorelle::ui
