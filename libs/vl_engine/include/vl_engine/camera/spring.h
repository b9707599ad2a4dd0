#pragma once
// One spring-smoothed number: the integration rule behind every smoothed motion of the frame
// (the zoom camera, the drawn cursor, moving rectangles). It advances in 1 ms sub-steps of
// semi-implicit Euler, so its motion does not depend on the frame rate.

#include "vl_project/value_records.h"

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

  friend bool operator==(const SpringState&, const SpringState&) = default;
};

}  // namespace vl_engine::camera
