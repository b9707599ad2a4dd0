/*
 * Converts between display time and pixels for the timeline, and stacks its lanes. The functions
 * are plain arithmetic on their arguments, except apply_wheel, which changes the zoom, scroll and
 * follow flag in TimelineState. It leaves the scroll unclamped; max_scroll gives the upper limit
 * for the zoom that results.
 */
#include "app/editor/panels/timeline/view.h"

#include "app/editor/panels/timeline/display_time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vorelle::timeline {

std::optional<float> fit_px_per_s(float width, double total_display_ms) {
  const double fit = (width - 24.0) / (std::max(total_display_ms, 1.0) / 1000.0);
  // Written as a negation so that NaN is refused too; a width of 24 or less also ends here.
  if (!(fit > 0) || !std::isfinite(fit)) return std::nullopt;
  return std::min(static_cast<float>(fit), kMaxPxPerS);
}

// At a width of 1000, ten minutes need 976 / 600 = 1.63 px per second, so that is the limit; one
// minute would fit at 16.3, so the limit stays 5.
float least_px_per_s(float width, double total_display_ms) {
  return std::min(kMinPxPerS, fit_px_per_s(width, total_display_ms).value_or(kMinPxPerS));
}

void apply_wheel(TimelineState& state, const Wheel& wheel, float left) {
  float dx = wheel.dx, dy = wheel.dy, zoom = wheel.zoom;
  if (wheel.shift) {
    dx += dy;
  } else if (std::fabs(dy) > std::fabs(dx)) {
    // A wheel of 50 points zooms by 1.2. The sideways part is dropped so that the zoom does not
    // scroll as well.
    zoom *= std::clamp(1 + dy * 0.004f, 0.5f, 2.0f);
    dx = 0;
  }
  if (std::fabs(zoom - 1) > 0.0001f) {
    const float next = std::clamp(state.px_per_s * zoom, std::min(state.least_px_per_s, kMinPxPerS), kMaxPxPerS);
    if (wheel.pointer_x) {
      const float p = *wheel.pointer_x - left - kAxisInset;
      // Needs the old px_per_s, so it runs before the assignment below. With scroll 100, p 300 and
      // a zoom from 40 to 80, the scroll becomes 400 / 40 * 80 - 300 = 500, and second 10 stays
      // under the pointer.
      state.scroll = (state.scroll + p) / state.px_per_s * next - p;
    }
    state.px_per_s = next;
    state.follow_playhead = false;
  }
  if (dx != 0) {
    state.scroll -= dx;
    state.follow_playhead = false;
  }
}

float max_scroll(float px_per_s, double total_display_ms, float width) {
  const float content = static_cast<float>(std::max(total_display_ms, 1.0) / 1000.0) * px_per_s + 24;
  return std::max(0.0f, content - width);
}

// At 40 px per second a 1 s step is 40 px wide, too narrow, so the step is 2 s at 80 px.
double ruler_step_s(float px_per_s) {
  static constexpr std::array<double, 13> kSteps = {0.1, 0.25, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600};
  for (double s : kSteps)
    if (s * px_per_s >= 70) return s;
  return 600;
}

std::string ruler_label(double t) {
  const double minutes = std::floor(t / 60);
  const double seconds = t - 60 * minutes;
  char buf[48];
  if (std::fabs(t - std::trunc(t)) < 0.000001)
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f", minutes, std::round(seconds));
  else
    std::snprintf(buf, sizeof buf, "%.0f:%04.1f", minutes, seconds);
  return buf;
}

std::optional<float> follow_scroll(float playhead_x, float left, float right, double playhead_display_ms,
                                   float px_per_s) {
  if (!(playhead_x > right - 40) && !(playhead_x < left)) return std::nullopt;
  const float width = right - left;
  // At 30 s, 40 px per second and a width of 1000 this gives 1200 - 200 = 1000; near the start it
  // stays at 0.
  return std::max(0.0f, static_cast<float>(playhead_display_ms / 1000.0) * px_per_s - 0.2f * width);
}

// `bottom` carries the lower edge of the last lane present, so an absent lane takes no room. Two
// audio rows and one layer lane give audio at 128 with height 92, layers at 228 with height 40,
// and below_lanes at 276. An audio count of 0 still takes one row, while 0 layer lanes means no
// lane.
LaneLayout lay_out_lanes(std::optional<std::uint32_t> audio_rows, std::uint32_t layer_lanes, bool masks,
                         bool zooms) {
  LaneLayout l;
  float bottom = 120;  // the clip lane's
  if (audio_rows) {
    const auto rows = static_cast<float>(std::max<std::uint32_t>(*audio_rows, 1));
    l.audio = 128;
    l.audio_height = rows * 44 + (rows - 1) * 4;
    bottom = *l.audio + l.audio_height;
  }
  if (layer_lanes > 0) {
    const auto n = static_cast<float>(layer_lanes);
    l.layers = bottom + 8;
    l.layers_height = n * 40 + (n - 1) * 4;
    bottom = *l.layers + l.layers_height;
  }
  if (masks) {
    l.masks = bottom + 8;
    bottom = *l.masks + 48;
  }
  if (zooms) {
    l.zooms = bottom + 8;
    bottom = *l.zooms + 48;
  }
  l.below_lanes = bottom + 8;
  l.content_height = bottom + 6;
  return l;
}

}  // namespace vorelle::timeline
