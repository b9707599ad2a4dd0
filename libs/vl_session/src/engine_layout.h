#pragma once
// The canvas layout in the form the engine's zoom camera takes it.

#include "vl_engine/camera/zoom_camera.h"
#include "vl_session/canvas_layout.h"

namespace vl_session {

inline vl_engine::camera::CanvasLayout engine_layout(const CanvasLayout& c) {
  return {c.canvas.width,         c.canvas.height,        c.screen_frame.x,     c.screen_frame.y,
          c.screen_frame.width,   c.screen_frame.height,  c.screen_content.x,   c.screen_content.y,
          c.screen_content.width, c.screen_content.height};
}

}  // namespace vl_session
