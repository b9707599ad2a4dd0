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

// Clicks in time order allow binary searches; otherwise the clicks are scanned from the last.
// Both find the same click.
bool searchable(const InputTrack& track, double t) { return track.clicks_in_time_order && !std::isnan(t); }

auto clicks_after(const InputTrack& track, double t) {
  return std::upper_bound(track.clicks.begin(), track.clicks.end(), t,
                          [](double s, const InputClick& c) { return s < c.time_ms; });
}

// The last press made within the 500 ms before `t`: the cursor rests on its point.
const InputClick* resting_press(const InputTrack& track, double t) {
  auto is_resting = [t](const InputClick& c) {
    const double age = t - c.time_ms;
    return c.is_press && age >= 0 && age <= kPressRestMs;
  };
  auto first = track.clicks.begin();
  auto last = track.clicks.end();
  if (searchable(track, t)) {
    last = clicks_after(track, t);
    // One ms of slack keeps rounding from narrowing the range; is_resting decides.
    first = std::lower_bound(first, last, t - (kPressRestMs + 1),
                             [](const InputClick& c, double s) { return c.time_ms < s; });
  }
  const auto found = std::find_if(std::make_reverse_iterator(last), std::make_reverse_iterator(first), is_resting);
  return found == std::make_reverse_iterator(first) ? nullptr : &*found;
}

// The last click (in list order) made at or before `t`.
const InputClick* last_click_by(const InputTrack& track, double t) {
  if (searchable(track, t)) {
    auto after = clicks_after(track, t);
    return after == track.clicks.begin() ? nullptr : &*std::prev(after);
  }
  auto found = std::find_if(track.clicks.rbegin(), track.clicks.rend(), [t](const InputClick& c) { return c.time_ms <= t; });
  return found == track.clicks.rend() ? nullptr : &*found;
}

// A (re)start at `t`: at rest on (x, y), full size, upright, not moving.
void rest_on(SmoothedCursor& c, double x, double y, double t) {
  c.x.snap_to(x);
  c.y.snap_to(y);
  c.scale.snap_to(1);
  c.tilt.snap_to(0);
  c.filtered_velocity = 0;
  c.initialized = true;
  c.start_ms = t;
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
  rest_on(*this, s.x, s.y, t);
}

std::optional<CursorPose> SmoothedCursor::step(const InputTrack& track, double t, double dt_ms, bool tilt_on,
                                               double tilt_ratio, double base_rotation) {
  if (track.samples.empty()) return std::nullopt;

  const std::size_t k = samples_until(track, t);
  const CursorSample& recorded = k == 0 ? track.samples.front() : track.samples[k - 1];
  double px = recorded.x, py = recorded.y;
  if (const InputClick* p = resting_press(track, t)) {
    px = p->x;
    py = p->y;
  }

  if (!initialized) rest_on(*this, px, py, t);
  const InputClick* last = last_click_by(track, t);
  const double scale_target = last && last->is_press ? kPressedScale : 1;

  double speed = 0;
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

  // The four springs are independent: stepping them together gives what four steps would.
  const std::array springs{&x, &y, &scale, &tilt};
  const std::array targets{px, py, scale_target, tilt_target};
  step_together(springs, targets, dt_ms);
  CursorPose pose;
  pose.x = x.position;
  pose.y = y.position;
  pose.scale = scale.position;
  pose.angle = base_rotation + tilt.position;
  return pose;
}

}  // namespace vl_engine::camera
