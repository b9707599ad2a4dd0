#include "vl_engine/camera/smoothed_cursor.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::camera {
namespace {

constexpr double kPressRestMs = 500;
constexpr double kPressedScale = 0.9;
constexpr double kSpeedMaxAgeMs = 120;    // an older last sample means the cursor stopped
constexpr double kVelocityFilterMs = 120;  // time constant of the speed filter
constexpr double kTiltDelayMs = 500;      // no tilt right after a (re)initialisation
constexpr double kTiltGain = 12;
constexpr double kTiltLimit = 20;

const vl_project::Spring kUnsmoothed{1, 1, 0, false, 0.002};
const vl_project::Spring kTiltSpring{120, 8, 1, false, 0.002};

// The number of samples recorded at or before `t`.
std::size_t samples_until(const InputTrack& track, double t) {
  auto after = std::upper_bound(track.samples.begin(), track.samples.end(), t,
                                [](double s, const CursorSample& c) { return s < c.time_ms; });
  return static_cast<std::size_t>(after - track.samples.begin());
}

const CursorSample& sample_at(const InputTrack& track, double t) {
  const std::size_t k = samples_until(track, t);
  return k == 0 ? track.samples.front() : track.samples[k - 1];
}

}  // namespace

SmoothedCursor SmoothedCursor::make(const std::optional<vl_project::Spring>& mouse_spring) {
  SmoothedCursor c;
  const vl_project::Spring& settings = mouse_spring ? *mouse_spring : kUnsmoothed;
  c.x = SpringState::from_settings(settings, 0);
  c.y = SpringState::from_settings(settings, 0);
  c.scale = SpringState::from_settings(settings, 1);
  c.tilt = SpringState::from_settings(kTiltSpring, 0);
  return c;
}

void SmoothedCursor::reinitialize(const InputTrack& track, double t) {
  if (track.samples.empty()) return;
  const CursorSample& s = sample_at(track, t);
  x.snap_to(s.x);
  y.snap_to(s.y);
  scale.snap_to(1);
  tilt.snap_to(0);
  filtered_velocity = 0;
  initialized = true;
  start_ms = t;
}

std::optional<CursorPose> SmoothedCursor::step(const InputTrack& track, double t, double dt_ms, bool tilt_on,
                                               double tilt_ratio, double base_rotation) {
  if (track.samples.empty()) return std::nullopt;

  const CursorSample& recorded = sample_at(track, t);
  double px = recorded.x, py = recorded.y;
  for (auto it = track.clicks.rbegin(); it != track.clicks.rend(); ++it) {
    const double age = t - it->time_ms;
    if (it->is_press && age >= 0 && age <= kPressRestMs) {
      px = it->x;
      py = it->y;
      break;
    }
  }

  if (!initialized) {
    x.snap_to(px);
    y.snap_to(py);
    scale.snap_to(1);
    tilt.snap_to(0);
    filtered_velocity = 0;
    initialized = true;
    start_ms = t;
  }
  CursorPose pose;
  pose.x = x.step(px, dt_ms);
  pose.y = y.step(py, dt_ms);

  auto last_click = std::find_if(track.clicks.rbegin(), track.clicks.rend(),
                                 [t](const InputClick& c) { return c.time_ms <= t; });
  const bool held = last_click != track.clicks.rend() && last_click->is_press;
  pose.scale = scale.step(held ? kPressedScale : 1, dt_ms);

  double speed = 0;
  const std::size_t k = samples_until(track, t);
  if (k >= 2 && t - track.samples[k - 1].time_ms <= kSpeedMaxAgeMs) {
    const CursorSample& a = track.samples[k - 2];
    const CursorSample& b = track.samples[k - 1];
    speed = (b.x - a.x) / std::max(b.time_ms - a.time_ms, 1.0);
  }
  filtered_velocity += (speed - filtered_velocity) * (1 - std::exp(-dt_ms / kVelocityFilterMs));

  double tilt_target = 0;
  if (tilt_on && t - start_ms >= kTiltDelayMs) {
    tilt_target = std::clamp(filtered_velocity * kTiltGain * tilt_ratio, -kTiltLimit, kTiltLimit);
  }
  pose.angle = base_rotation + tilt.step(tilt_target, dt_ms);
  return pose;
}

}  // namespace vl_engine::camera
