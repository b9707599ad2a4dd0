#pragma once
// The timeline's horizontal axis. It shows display time: every recorded segment is as wide as
// its source range and every title card as its own length, so a slice played at another speed
// keeps the width it has at normal speed. Stored times are output times, mapped through the
// segments. One frame builds one `Axis` from its copy of the segments (prefix sums of the
// display lengths) and every mapping of the frame searches it, so a long recording with many
// slices costs a binary search per mapping, not a walk.

#include "vl_engine/timeline_segments.h"

#include <optional>
#include <span>
#include <vector>

namespace vorelle::timeline {

// Where the axis lies on screen in one frame: time 0 sits at left + 12 - scroll.
struct TimelineView {
  float left = 0;
  float px_per_s = 40;
  float scroll = 0;
};

inline constexpr float kAxisInset = 12;
inline constexpr float kSnapDistancePx = 6;

class Axis {
 public:
  Axis() = default;
  explicit Axis(std::vector<vl_engine::TimelineSegment> segments);

  const std::vector<vl_engine::TimelineSegment>& segments() const { return segments_; }
  // The display length of all segments.
  double total_display_ms() const { return display_start_.empty() ? 0 : display_start_.back(); }
  // The last segment's output end, 0 without segments.
  double output_duration_ms() const { return segments_.empty() ? 0 : segments_.back().output_end_ms; }
  // Display ms at which segment `i` begins (i == size(): the total).
  double display_start(std::size_t i) const { return display_start_[i]; }

  double display_ms(double output_ms) const;
  // The output time at display time `d`.
  double output_at_display(double display_ms) const;

 private:
  std::vector<vl_engine::TimelineSegment> segments_;
  std::vector<double> display_start_;  // size() + 1 entries
};

// A segment's width on the axis: its source length, or its output length for a title card.
double natural_length_ms(const vl_engine::TimelineSegment& s);

inline double display_ms(const Axis& axis, double output_ms) { return axis.display_ms(output_ms); }
float time_to_x(const TimelineView& view, const Axis& axis, double output_ms);
double x_to_time(const TimelineView& view, const Axis& axis, float x);
// Display ms at x, before the segments are looked at, and the x of a display time.
double display_at_x(const TimelineView& view, float x);
float x_at_display(const TimelineView& view, double display_ms);
inline float x_of_time(const TimelineView& view, const Axis& axis, double t) { return time_to_x(view, axis, t); }
inline double time_at_x(const TimelineView& view, const Axis& axis, float x) { return x_to_time(view, axis, x); }

// The time `t` snaps to within 6 px on screen: the nearest candidate (the earlier on equal
// distance), then the playhead only when strictly nearer (or when no candidate is in reach).
std::optional<double> snap_time(std::span<const double> candidates, double playhead, double t,
                                const TimelineView& view, const Axis& axis);

// The same rule for a place given in display ms, with the distance of the winner in px.
struct Snap {
  double target = 0;  // output ms
  float distance_px = 0;
};
std::optional<Snap> snap_display(std::span<const double> candidates, double playhead, double display,
                                 const TimelineView& view, const Axis& axis);

// Every segment's output start, then the output duration.
std::vector<double> cut_times(const Axis& axis);

}  // namespace vorelle::timeline
