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

struct FramePose;

// Moves the camera's box and the tracked face to the frame of `pose`, keeping in it the box
// (none when no camera is drawn) and the part of the camera's picture it shows.
void advance_camera(EditSession& session, FramePose& pose);

// The camera layer of the box `pose` holds; nothing without one. Moves no spring.
void add_camera_layer(EditSession& session, const FramePose& pose,
                      const std::optional<vl_render::DropShadow>& screen_shadow, std::vector<vl_render::Layer>& out);

}  // namespace vl_session
