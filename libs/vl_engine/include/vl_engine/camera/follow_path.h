#pragma once
// Where a zoom that follows the user looks: a focus point every 10 ms, computed once per zoom
// from the recorded cursor and text caret. The focus moves only when the position leaves a
// dead zone around it, looks 150 ms ahead and is smoothed with a 120 ms Gaussian.

#include "vl_engine/input_track.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vl_engine::camera {

using Vec2 = std::pair<double, double>;

struct FollowPath {
  std::vector<Vec2> points;  // fractions 0..1 of the screen; point k serves start_ms + 10 k
  double start_ms = 0;
  friend bool operator==(const FollowPath&, const FollowPath&) = default;
};

// The most points a path holds: six hours of a zoom. A longer zoom keeps looking at its last
// point; without the bound a zoom's stored range alone would decide the allocation.
inline constexpr std::size_t kMaxFollowPoints = 6 * 3600 * 100 + 1;

// The path over [start_ms, end_ms). `frame_origin` and `frame_size` are the shown part of the
// recorded screen in the track's coordinates; `visible` is, per axis, the fraction of the
// enlarged screen the canvas shows. Empty (the screen's centre) when start_ms >= end_ms or the
// track has neither cursor samples nor carets.
FollowPath follow_path(const InputTrack& track, double start_ms, double end_ms, Vec2 frame_origin, Vec2 frame_size,
                       Vec2 visible);

}  // namespace vl_engine::camera
