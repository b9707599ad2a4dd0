#pragma once
// A scene's zoom ranges planned for drawing: every usable range with the follow path of the
// cursor and clicks it zooms after, measured in the crop of the canvas layout in force at its
// start. "manual" ranges keep a fixed focus and get no path.

#include "vl_project/scene.h"
#include "vl_session/canvas_layout.h"

#include <functional>
#include <span>
#include <vector>

namespace vl_session {

// Focus points as fractions 0..1 of the crop rectangle, one every 10 ms from `start_ms`.
struct FollowPath {
  double start_ms = 0;
  std::vector<vl_project::Point> points;
  friend bool operator==(const FollowPath&, const FollowPath&) = default;
};

struct ZoomPlan {
  vl_project::Zoom zoom;  // the scene's range, every key included
  FollowPath follow;      // empty for "manual"
  friend bool operator==(const ZoomPlan&, const ZoomPlan&) = default;
};

// The timeline engine's follow path over the session's input track: (start ms, end ms, crop
// rectangle in source pixels, visible fraction of the zoomed screen per axis) -> path.
using FollowPathFn = std::function<FollowPath(double start_ms, double end_ms, const vl_project::Rect& crop_px,
                                              vl_project::Point visible)>;

// In range order, skipping disabled and empty ranges (and ranges whose times are not numbers).
// `entries` must not be empty. The visible fraction per axis is canvas extent / (zoom x the
// screen's extent on the canvas), at most 1; a zoom below 1 counts as 1.
std::vector<ZoomPlan> zoom_plans(std::span<const vl_project::Zoom> zooms, std::span<const CanvasLayoutEntry> entries,
                                 double source_width, double source_height, const FollowPathFn& follow_path);

}  // namespace vl_session
