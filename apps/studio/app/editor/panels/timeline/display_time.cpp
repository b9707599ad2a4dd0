/*
 * Maps between output time, display time and screen x. The Axis constructor sums the segments'
 * display lengths once; display_ms and output_at_display then find the segment by binary search
 * and interpolate inside it, and the free functions add the view's offset, zoom and scroll. Both
 * searches rely on segments ordered by output time. Snapping measures in pixels on top of these
 * mappings.
 */
#include "app/editor/panels/timeline/display_time.h"

#include <algorithm>
#include <cmath>

namespace vorelle::timeline {

double natural_length_ms(const vl_engine::TimelineSegment& s) {
  const double len = s.is_title_card ? s.output_end_ms - s.output_start_ms : s.source_end_ms - s.source_start_ms;
  // A negative or NaN length becomes 0, which keeps the running sums from falling or turning into
  // NaN.
  return len > 0 ? len : 0;
}

// A 10000 ms source range followed by a 3000 ms card gives 0, 10000, 13000; the last entry is the
// total.
Axis::Axis(std::vector<vl_engine::TimelineSegment> segments) : segments_(std::move(segments)) {
  display_start_.reserve(segments_.size() + 1);
  double acc = 0;
  for (const auto& s : segments_) {
    display_start_.push_back(acc);
    acc += natural_length_ms(s);
  }
  display_start_.push_back(acc);
}

// Take a 10000 ms source at time_scale 0.5, output 0–5000, then a card at 5000–8000. Time 2500
// maps to 2500 / 0.5 = 5000, and 5000 belongs to the card and maps to 10000. Past the end the axis
// runs on one to one, so 9000 maps to 14000.
double Axis::display_ms(double t) const {
  if (segments_.empty()) return t;
  // The first segment whose output end lies after t.
  const auto it = std::upper_bound(segments_.begin(), segments_.end(), t,
                                   [](double v, const vl_engine::TimelineSegment& s) { return v < s.output_end_ms; });
  if (it == segments_.end()) return total_display_ms() + (t - segments_.back().output_end_ms);
  const double acc = display_start_[static_cast<std::size_t>(it - segments_.begin())];
  if (t <= it->output_start_ms) return acc + (t - it->output_start_ms);
  const double scale = it->is_title_card ? 1.0 : it->time_scale;
  return acc + (t - it->output_start_ms) / scale;
}

double Axis::output_at_display(double d) const {
  if (segments_.empty()) return d;
  // The first segment whose display end lies after d.
  const auto ends = std::span(display_start_).subspan(1);
  // The ends start at the second prefix sum. A segment of zero width is passed over, because its
  // end isn't greater than d.
  const auto it = std::upper_bound(ends.begin(), ends.end(), d);
  if (it == ends.end()) return segments_.back().output_end_ms + (d - total_display_ms());
  const std::size_t i = static_cast<std::size_t>(it - ends.begin());
  const auto& s = segments_[i];
  const double acc = display_start_[i];
  if (d <= acc) return s.output_start_ms + (d - acc);
  const double scale = s.is_title_card ? 1.0 : s.time_scale;
  return s.output_start_ms + (d - acc) * scale;
}

// With left 100, scroll 0 and 40 px per second, 2000 ms lies at 100 + 12 + 80 = 192. display_at_x
// undoes this and needs a px_per_s other than 0.
float x_at_display(const TimelineView& view, double display_ms) {
  const auto seconds = static_cast<float>(display_ms / 1000.0);
  return view.left + kAxisInset + seconds * view.px_per_s - view.scroll;
}

float time_to_x(const TimelineView& view, const Axis& axis, double t) { return x_at_display(view, axis.display_ms(t)); }

double display_at_x(const TimelineView& view, float x) {
  return static_cast<double>((x - view.left - kAxisInset + view.scroll) / view.px_per_s * 1000.0f);
}

double x_to_time(const TimelineView& view, const Axis& axis, float x) {
  return axis.output_at_display(display_at_x(view, x));
}

std::optional<Snap> snap_display(std::span<const double> candidates, double playhead, double display,
                                 const TimelineView& view, const Axis& axis) {
  const float xt = view.left + kAxisInset + static_cast<float>(display / 1000.0) * view.px_per_s - view.scroll;
  std::optional<Snap> best;
  for (double c : candidates) {
    // Candidates are output times and go through the axis, while `display` is already display
    // time. The reach is in pixels, so it shrinks in time as the view zooms in: 150 ms at 40 px
    // per second, 75 ms at 80.
    const float d = std::fabs(time_to_x(view, axis, c) - xt);
    if (d <= kSnapDistancePx && (!best || d < best->distance_px)) best = Snap{c, d};
  }
  const float dp = std::fabs(time_to_x(view, axis, playhead) - xt);
  if (dp <= kSnapDistancePx && (!best || dp < best->distance_px)) return Snap{playhead, dp};
  return best;
}

std::optional<double> snap_time(std::span<const double> candidates, double playhead, double t,
                                const TimelineView& view, const Axis& axis) {
  const auto snap = snap_display(candidates, playhead, axis.display_ms(t), view, axis);
  if (!snap) return std::nullopt;
  return snap->target;
}

// Without segments the list is a single 0.
std::vector<double> cut_times(const Axis& axis) {
  std::vector<double> cuts;
  cuts.reserve(axis.segments().size() + 1);
  for (const auto& s : axis.segments()) cuts.push_back(s.output_start_ms);
  cuts.push_back(axis.output_duration_ms());
  return cuts;
}

}  // namespace vorelle::timeline
