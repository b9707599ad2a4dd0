/*
 * Picks the monitor whose origin is closest to a point and uploads a capture of it as a texture;
 * no monitors, a failed capture or an empty picture gives nothing.
 */
#include "app/screens/screen_backdrop.h"

#include "app/base/saturate.h"
#include "vl_capture/win.h"

#include <cmath>

namespace vorelle::screens {

std::optional<ui::Texture> screen_backdrop(ui::TextureStore& store, const vl_platform::Desktop& desktop, float x,
                                           float y) {
  const auto monitors = vl_capture::win::list_monitors(desktop);
  if (monitors.empty()) return std::nullopt;
  const vl_capture::win::MonitorInfo* best = nullptr;
  double best_d = 0;
  for (const auto& m : monitors) {
    // Monitor bounds are divided by the scale to reach points: a left edge of 3840 at scale 2
    // compares as 1920. On a tie the earlier monitor stays.
    const double d = std::abs(m.bounds.x / m.scale - x) + std::abs(m.bounds.y / m.scale - y);
    if (!best || d < best_d) best = &m, best_d = d;
  }
  const auto& b = best->bounds;
  auto pixels = vl_capture::win::capture_screen_area(desktop, base::saturate_i32(b.x), base::saturate_i32(b.y),
                                                       base::saturate_i32(b.width), base::saturate_i32(b.height));
  if (!pixels || pixels->width == 0 || pixels->height == 0) return std::nullopt;
  return store.upload(*pixels);
}

}  // namespace vorelle::screens
