/*
 * Stateless helpers that pick a display, an area and a window position.
 */
#include "app/screens/start_rules.h"

#include <algorithm>

namespace vorelle::screens {

std::optional<vl_capture::DisplayInfo> overlay_display(const std::vector<vl_capture::DisplayInfo>& displays) {
  if (displays.empty()) return std::nullopt;
  const auto primary = std::find_if(displays.begin(), displays.end(), [](const auto& d) { return d.is_primary; });
  return primary != displays.end() ? *primary : displays.front();
}

recorder::RecordingRequest::Region area_from_corners(ui::Vec2 a, ui::Vec2 b) {
  // The size is signed: a second corner left of or above the first makes it negative.
  return {double(a.x), double(a.y), double(b.x) - double(a.x), double(b.y) - double(a.y)};
}

ui::Vec2 permissions_window_position(std::optional<ui::Vec2> m) {
  if (!m) return {720, 250};
  // A 1920 x 1080 monitor gives (720, 250), the same as the fallback.
  return {std::max(0.0f, (m->x - 480) * 0.5f), std::max(0.0f, (m->y - 500) * 0.5f - 40)};
}

}  // namespace vorelle::screens
