#pragma once
// The camera recording as one layer: a floating bubble, a fixed part of the canvas or the
// whole canvas, smoothed when layouts change, cropped to its box or to the tracked face.

#include <optional>
#include <vector>

#include "vl_render/frame.h"
#include "vl_session/camera_layouts.h"
#include "vl_session/layer_builders.h"

namespace vl_session {

struct EditSession;

// The camera's rectangle on the canvas before smoothing; nothing without a camera. A floating
// bubble stays inside the visible part of the (zoomed) screen.
std::optional<vl_project::Rect> camera_canvas_rect(const CameraPlacement& geometry, bool zoom_active,
                                                   const vl_project::Rect& zoomed_screen);

// `crop` (fractions of a tw x th picture) narrowed around its centre to `box_aspect`.
vl_project::Rect cover_crop(const vl_project::Rect& crop, double box_aspect, double tw, double th);

struct CameraStep {
  const FrameContext* frame = nullptr;
  bool visible = false;
  bool zoom_active = false;
  vl_project::Rect zoomed_screen;  // canvas units
  std::optional<vl_render::DropShadow> screen_shadow;
  const CameraPlacement* geometry = nullptr;
};

void add_camera_layer(EditSession& session, const CameraStep& step, std::vector<vl_render::Layer>& out);

}  // namespace vl_session
