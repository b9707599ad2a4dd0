#pragma once
// The drawn cursor: moved smoothly between the recorded positions, resting for 500 ms on the
// point of a press, shrinking while a button is held and, when asked, tilting with the speed of
// a horizontal movement.

#include "vl_engine/camera/spring.h"
#include "vl_engine/input_track.h"

#include <optional>

namespace vl_engine::camera {

struct CursorPose {
  double x = 0, y = 0;  // input track coordinates
  double scale = 1;
  double angle = 0;  // in the unit of the base rotation
  friend bool operator==(const CursorPose&, const CursorPose&) = default;
};

struct SmoothedCursor {
  double filtered_velocity = 0;  // horizontal, units per ms
  double start_ms = 0;           // the last (re)initialisation
  SpringState x;
  SpringState y;
  SpringState scale;
  SpringState tilt;
  bool initialized = false;

  // At rest, not initialised. Without `mouse_spring` the cursor follows the recording unsmoothed.
  static SmoothedCursor make(const std::optional<vl_project::Spring>& mouse_spring);

  // After a discontinuity: rests on the position recorded at `t`. No-op without cursor samples.
  void reinitialize(const InputTrack& track, double t);
  // None when the track has no cursor samples (the state is then untouched).
  std::optional<CursorPose> step(const InputTrack& track, double t, double dt_ms, bool tilt_on, double tilt_ratio,
                                 double base_rotation);
};

}  // namespace vl_engine::camera
