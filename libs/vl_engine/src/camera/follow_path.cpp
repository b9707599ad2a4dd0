/*
 * Precomputes the point a following camera looks at, one every 10 ms, in 0..1 coordinates of the
 * frame. The newest caret or cursor position is sampled slightly ahead of time, passed through a
 * dead zone that ignores small movements, and then smoothed with a Gaussian. The dead zone carries
 * its position from sample to sample, so the raw pass must run in time order and finish before
 * smoothing, which reads samples on both sides.
 */
#include "vl_engine/camera/follow_path.h"

#include "saturating_count.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace vl_engine::camera {
namespace {

constexpr int kReach = 36;             // smoothing reach in samples on either side
constexpr double kLookAheadMs = 150;
constexpr double kStepMs = 10;
constexpr double kDeadZone = 0.2;      // of the visible part, centred on the focus

// exp(-k² / 288): a Gaussian of 12 samples (120 ms), cut at 36 samples.
std::array<double, kReach + 1> smoothing_weights() {
  std::array<double, kReach + 1> w{};
  for (int k = 0; k <= kReach; ++k) w[k] = std::exp(-double(k * k) / 288);
  return w;
}

template <class T>
const T* last_at_or_before(const std::vector<T>& list, double s) {
  // The list must be in time order; among equal times the last entry is found.
  auto after = std::upper_bound(list.begin(), list.end(), s, [](double t, const T& e) { return t < e.time_ms; });
  return after == list.begin() ? nullptr : &*std::prev(after);
}

struct Normaliser {
  Vec2 origin;
  Vec2 size;
  Vec2 operator()(double x, double y) const {
    // The lower bound on the size avoids dividing by zero, and positions outside the frame are
    // held at its edge.
    return {std::clamp((x - origin.first) / std::max(size.first, 0.000001), 0.0, 1.0),
            std::clamp((y - origin.second) / std::max(size.second, 0.000001), 0.0, 1.0)};
  }
};

// The followed position at `s`: the newer of the last caret and the cursor sample (the cursor
// wins a tie); none when there is neither a caret by then nor any cursor sample.
std::optional<Vec2> position_at(const InputTrack& track, const Normaliser& normalise, double s) {
  const CaretSample* caret = last_at_or_before(track.carets, s);
  const CursorSample* cursor = nullptr;
  if (!track.samples.empty()) {
    cursor = last_at_or_before(track.samples, s);
    // Before the first cursor sample, that sample stands in. Its time is then later than that of
    // any caret found, so it wins below.
    if (!cursor) cursor = &track.samples.front();
  }
  if (caret && (!cursor || caret->time_ms > cursor->time_ms)) return normalise(caret->x, caret->y);
  if (cursor) return normalise(cursor->x, cursor->y);
  return std::nullopt;
}

void follow_axis(double& v, double p, double half) {
  if (v + half < p) {
    v = p - half;
  } else if (v - half > p) {
    v = p + half;
  }
}

}  // namespace

FollowPath follow_path(const InputTrack& track, double start_ms, double end_ms, Vec2 frame_origin, Vec2 frame_size,
                       Vec2 visible) {
  FollowPath path;
  path.start_ms = start_ms;
  if (!(start_ms < end_ms) || (track.samples.empty() && track.carets.empty())) return path;

  const std::uint64_t h =
      std::min<std::uint64_t>(saturating_count(std::ceil((end_ms - start_ms) / kStepMs)), kMaxFollowPoints - 1);
  // 36 extra samples on each side give the first and last points a full smoothing window. A span
  // of 1005 ms has h = 101, hence 102 points and 174 raw samples.
  const std::size_t raw_count = static_cast<std::size_t>(h) + 2 * kReach + 1;
  const Normaliser normalise{frame_origin, frame_size};
  auto raw_time = [&](std::size_t i) { return start_ms + kLookAheadMs + (double(i) - kReach) * kStepMs; };

  // Starting on the first known position avoids a drift in from the centre.
  Vec2 v = position_at(track, normalise, raw_time(0)).value_or(Vec2{0.5, 0.5});
  const double hx = visible.first * kDeadZone * 0.5;
  const double hy = visible.second * kDeadZone * 0.5;
  std::vector<Vec2> raw(raw_count);
  for (std::size_t i = 0; i < raw_count; ++i) {
    if (auto p = position_at(track, normalise, raw_time(i))) {
      follow_axis(v.first, p->first, hx);
      follow_axis(v.second, p->second, hy);
    }
    raw[i] = v;
  }

  static const std::array<double, kReach + 1> w = smoothing_weights();
  double norm = 0;
  for (int k = 1; k <= kReach; ++k) norm += w[k];
  // The centre weight is 1 and the others occur twice; dividing by their sum leaves a resting
  // position unchanged.
  norm = 1 + 2 * norm;
  path.points.resize(static_cast<std::size_t>(h) + 1);
  for (std::size_t m = 0; m <= h; ++m) {
    double sx = 0, sy = 0;
    for (int k = -kReach; k <= kReach; ++k) {
      const Vec2& r = raw[m + kReach + k];
      sx += w[std::abs(k)] * r.first;
      sy += w[std::abs(k)] * r.second;
    }
    path.points[m] = {sx / norm, sy / norm};
  }
  return path;
}

}  // namespace vl_engine::camera
