/*
 * Turns zooms into camera plans in the same order, leaving out disabled ones and those without a
 * positive length, so a plan's index need not match its zoom's. Zooms that are not manual also get
 * a path from the caller's follow function, worked out from the crop in source pixels and the part
 * of the layout visible at the plan's level.
 */
#include "vl_session/zoom_plans.h"

#include <cassert>

namespace vl_session {

namespace cam = vl_engine::camera;

std::vector<cam::CameraZoom> zoom_plans(std::span<const vl_project::Zoom> zooms,
                                        std::span<const CanvasLayoutEntry> entries, double source_width,
                                        double source_height, const FollowPathFn& follow_path) {
  assert(!entries.empty() && "zoom_plans: the canvas layout has at least one entry");
  std::vector<cam::CameraZoom> plans;
  for (const vl_project::Zoom& z : zooms) {
    if (z.is_disabled || !(z.source_end_ms > z.source_start_ms)) continue;
    // The entry at the zoom's start serves its whole span, even where a later entry begins before
    // the zoom ends.
    const CanvasLayoutEntry& entry = entries[entry_index_at(entries, z.source_start_ms)];
    const vl::Rect crop_px{entry.crop01.x * source_width, entry.crop01.y * source_height,
                           entry.crop01.width * source_width, entry.crop01.height * source_height};
    cam::CameraZoom plan = cam::camera_zoom(z, {});
    if (plan.type != vl_project::ZoomType::Manual) {
      plan.path = follow_path(z.source_start_ms, z.source_end_ms, crop_px, cam::visible_part(entry.layout, plan.level));
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

}  // namespace vl_session
