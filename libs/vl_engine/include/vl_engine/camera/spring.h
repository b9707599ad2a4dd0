#pragma once
// One spring-smoothed number: the integration rule behind every smoothed motion of the frame
// (the zoom camera, the drawn cursor, moving rectangles). It advances in 1 ms sub-steps of
// semi-implicit Euler, so its motion does not depend on the frame rate.

#include "vl_project/value_records.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <array>
#include <cstddef>

namespace vl_engine::camera {

struct SpringState {
  double position = 0;   // the smoothed value
  double velocity = 0;   // per second
  double target = 0;
  double threshold = 0;  // settle tolerance for the current target
  double stiffness = 0;  // per second squared
  double damping = 0;
  double mass = 0;       // 0 or less: no smoothing, the value jumps to its target
  double precision = 0.002;
  bool clamp = true;     // damp critically while approaching fast, so the target is not passed

  // A spring at rest on `initial` with the project's settings (precision 0.002 and clamp on
  // when they are absent).
  static SpringState from_settings(const vl_project::Spring& settings, double initial);

  // Advances by `dt_ms` toward `new_target` and returns the new position. A target within
  // machine epsilon of the current one (or not a number) keeps the current target; a step of
  // more than 10000 ms jumps onto the target.
  double step(double new_target, double dt_ms);
  // Rests on `value`; the settings stay.
  void snap_to(double value);
  // Takes `settings` and keeps the motion in progress: position, velocity, target and threshold.
  void take_settings(const vl_project::Spring& settings);

  friend bool operator==(const SpringState&, const SpringState&) = default;

  // The first part of step(): takes the target; none when no sub-step is to be made (the
  // spring is then where the step leaves it).
  struct Motion {
    double damping = 0;  // effective for the whole step
    std::uint64_t count = 0;
    double last_h = 0.001;  // seconds; shorter when the step is not a whole number of ms
  };
  std::optional<Motion> begin_step(double new_target, double dt_ms);
};

// Steps several springs by the same `dt_ms`, each exactly as SpringState::step would. Their
// sub-steps run side by side on local copies of the moving values, so that the independent
// chains of arithmetic overlap instead of waiting on each other.
template <std::size_t N>
void step_together(const std::array<SpringState*, N>& springs, const std::array<double, N>& targets, double dt_ms) {
  std::array<double, N> p{}, v{}, target{}, threshold{}, stiffness{}, damping{}, mass{}, last_h{};
  std::array<bool, N> moving{};
  std::uint64_t count = 0;
  for (std::size_t k = 0; k < N; ++k) {
    SpringState& s = *springs[k];
    const auto m = s.begin_step(targets[k], dt_ms);
    p[k] = s.position, v[k] = s.velocity, target[k] = s.target, threshold[k] = s.threshold;
    stiffness[k] = s.stiffness, mass[k] = s.mass;
    if (!m) continue;
    damping[k] = m->damping, last_h[k] = m->last_h;
    moving[k] = true;
    count = m->count;  // the same for every spring: it depends on dt alone
  }
  for (std::uint64_t i = 1; i <= count; ++i) {
    bool any = false;
    for (std::size_t k = 0; k < N; ++k) {
      if (!moving[k]) continue;
      const double h = i == count ? last_h[k] : 0.001;
      const double a = (stiffness[k] * (target[k] - p[k]) - damping[k] * v[k]) / mass[k];
      v[k] += a * h;
      p[k] += v[k] * h;
      if (std::abs(v[k]) < threshold[k] && std::abs(p[k] - target[k]) < threshold[k]) {
        p[k] = target[k];
        v[k] = 0;
        moving[k] = false;
      }
      any = any || moving[k];
    }
    if (!any) break;
  }
  for (std::size_t k = 0; k < N; ++k) springs[k]->position = p[k], springs[k]->velocity = v[k];
}

}  // namespace vl_engine::camera
