/*
 * Paints the ruler's dots and time labels, walking whole steps from just left of the view to the
 * end of the output or the right edge. The positions of the last label and last dot are carried
 * along to keep the marks apart.
 */
#include "app/editor/panels/timeline/ruler.h"

#include "app/editor/panels/timeline/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorelle::timeline {

void draw_ruler(ui::Painter& painter, const TimelineView& view, const Axis& axis, ui::Rect rect,
                const widgets::theme::Palette& palette, float shown_left, float shown_right) {
  // Only painted: a frame that appends the kept lanes neither formats nor measures a label.
  if (!painter.paints()) return;
  const double step = ruler_step_s(view.px_per_s);
  // One step past the end, so an output of length 0 still gets ticks at 0 and at one step.
  const double last_s = std::max(axis.output_duration_ms(), 1.0) / 1000.0 + step;
  const ui::Rgba muted = palette.colors[23];
  const ui::Rgba minor = ui::scaled(muted, 0.6f);
  const float y0 = rect.min.y;
  // Ticks left of the view draw nothing: start just before the first visible one.
  const double first_visible = x_to_time(view, axis, rect.min.x - 40) / 1000.0;
  double k = std::max(0.0, std::floor(first_visible / step) - 1);
  // Minus infinity lets the first label and dot pass the spacing tests.
  float last_label = -std::numeric_limits<float>::infinity();
  float last_dot = -std::numeric_limits<float>::infinity();
  for (; k * step <= last_s; k += 1) {
    const double t = k * step;
    const float x = time_to_x(view, axis, t * 1000);
    if (x > rect.max.x + 40) break;
    if (x < rect.min.x - 40) continue;
    if (t > 0 && x >= last_label + 56) {
      const std::string label = ruler_label(t);
      const ui::Vec2 size = painter.measure_text(13, label);
      if (x - size.x / 2 >= shown_left && x + size.x / 2 <= shown_right) {
        painter.text({x - size.x / 2, y0 + 8 - size.y / 2}, 13, muted, label);
        // Set only when the label was drawn, so one that would be cut takes no room from the next.
        last_label = x;
      }
    }
    if (x >= last_dot + 8) {
      painter.fill_circle({x, y0 + 23}, 2, muted);
      last_dot = x;
    }
    // With steps 12 px apart the half dot, 6 px on, is dropped and the next whole one stays; at 16
    // px both show.
    const float half = time_to_x(view, axis, (k + 0.5) * step * 1000);
    if (half >= last_dot + 8) {
      painter.fill_circle({half, y0 + 23}, 2, minor);
      last_dot = half;
    }
  }
}

}  // namespace vorelle::timeline
