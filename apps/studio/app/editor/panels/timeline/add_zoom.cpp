/*
 * Measures the room between the asked time and the nearest limit after it, and only then takes the
 * snapshot and adds the zoom, so a refusal changes nothing but the status text.
 */
#include "app/editor/panels/timeline/add_zoom.h"

#include "app/editor/editor_view.h"
#include "vl_project/new_items.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorelle::timeline {

void add_zoom_at(const editor::EditorView& ed, double x) {
  auto& zooms = ed.project().scenes.front().zooms;
  for (const auto& z : zooms) {
    if (z.source_start_ms <= x && x < z.source_end_ms) {
      ed.set_status("There is already a zoom here");
      return;
    }
  }
  double next = std::numeric_limits<double>::infinity();
  for (const auto& z : zooms)
    if (z.source_start_ms >= x) next = std::min(next, z.source_start_ms);  // NaN compares false
  double end = next;
  for (double limit : {x + 3000, ed.session.media.duration_ms})
    if (!std::isnan(limit)) end = std::min(end, limit);
  // The negated test also refuses a NaN `x`. With `x` at 5000 and the next zoom at 5080 only 80 ms
  // remain, so nothing is added.
  if (!(end - x >= 100)) {
    ed.set_status("Not enough room for a zoom here");
    return;
  }
  ed.snapshot_step();
  ed.project().scenes.front().zooms.push_back(vl_project::new_follow_click_zoom(x, end, 2));
  ed.project_changed();
  ed.set_status("Added zoom");
}

}  // namespace vorelle::timeline
