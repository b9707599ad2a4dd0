#include "vl_session/zoom_plans.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vl_session {
namespace {

double visible_fraction(double canvas_extent, double zoom, double screen_extent) {
  const double v = canvas_extent / (zoom * screen_extent);
  return std::isnan(v) ? 1.0 : std::min(v, 1.0);
}

}  // namespace

std::vector<ZoomPlan> zoom_plans(std::span<const vl_project::Zoom> zooms, std::span<const CanvasLayoutEntry> entries,
                                 double source_width, double source_height, const FollowPathFn& follow_path) {
  assert(!entries.empty() && "zoom_plans: the canvas layout has at least one entry");
  std::vector<ZoomPlan> plans;
  for (const vl_project::Zoom& z : zooms) {
    if (z.is_disabled || !(z.source_end_ms > z.source_start_ms)) continue;
    const CanvasLayoutEntry& entry = entries[entry_index_at(entries, z.source_start_ms)];
    const vl_project::Rect crop_px{entry.crop01.x * source_width, entry.crop01.y * source_height,
                                   entry.crop01.width * source_width, entry.crop01.height * source_height};
    const double level = z.zoom >= 1 ? z.zoom : 1.0;  // NaN too
    const CanvasLayout& l = entry.layout;
    const vl_project::Point visible{visible_fraction(l.canvas.width, level, l.screen_content.width),
                                    visible_fraction(l.canvas.height, level, l.screen_content.height)};
    ZoomPlan plan{z, {}};
    if (z.type != "manual") plan.follow = follow_path(z.source_start_ms, z.source_end_ms, crop_px, visible);
    plans.push_back(std::move(plan));
  }
  return plans;
}

}  // namespace vl_session
