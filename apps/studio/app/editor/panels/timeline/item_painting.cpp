#include "app/editor/panels/timeline/item_painting.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace vorelle::timeline {

void paint_item_body(ui::Painter& painter, ui::Rect rect, ui::Rgba color, bool selected) {
  painter.fill_rect(rect, 8, ui::scaled(color, selected ? 0.42f : 0.26f));
  painter.stroke_rect(rect, 8, selected ? color : ui::scaled(color, 0.75f), selected ? 2.0f : 1.0f,
                      ui::StrokeAt::Inside);
}

std::string format_trimmed(double v) {
  const double nearest = std::round(v);
  if (std::fabs(v - nearest) < 1e-9) {
    std::int64_t n = 0;
    if (nearest >= 9.2233720368547758e18) n = std::numeric_limits<std::int64_t>::max();
    else if (nearest <= -9.2233720368547758e18) n = std::numeric_limits<std::int64_t>::min();
    else n = static_cast<std::int64_t>(nearest);
    return std::to_string(n);
  }
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  while (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace vorelle::timeline
