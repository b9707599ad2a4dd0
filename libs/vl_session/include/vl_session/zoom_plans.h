#pragma once
// A scene's zoom ranges prepared for the zoom camera: every usable range with the follow path of
// the cursor and clicks it zooms after, measured in the crop of the canvas layout in force at
// its start. Manual ranges keep a fixed focus and get no path.

#include "vl_core/geometry.h"
#include "vl_engine/camera/zoom_camera.h"
#include "vl_project/scene.h"
#include "vl_session/canvas_layout.h"

#include <functional>
#include <span>
#include <vector>

namespace vl_session {

// The timeline engine's follow path over the session's input track: (start ms, end ms, crop
// rectangle in source pixels, visible fraction of the zoomed screen per axis) -> path.
using FollowPathFn = std::function<vl_engine::camera::FollowPath(
    double start_ms, double end_ms, const vl::Rect& crop_px, vl_engine::camera::Vec2 visible)>;

// In range order, skipping disabled and empty ranges (and ranges whose times are not numbers).
// `entries` must not be empty. The visible fraction is the camera's (visible_part) at the
// range's level in the entry's layout.
std::vector<vl_engine::camera::CameraZoom> zoom_plans(std::span<const vl_project::Zoom> zooms,
                                                      std::span<const CanvasLayoutEntry> entries, double source_width,
                                                      double source_height, const FollowPathFn& follow_path);

}  // namespace vl_session
