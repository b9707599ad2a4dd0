#pragma once
// New settings for a spring that may be in motion.

#include "vl_engine/camera/spring.h"
#include "vl_project/value_records.h"

namespace vl_session {

// Takes `settings` and keeps the motion in progress: position, velocity, target and threshold.
inline void take_settings(vl_engine::camera::SpringState& spring, const vl_project::Spring& settings) {
  auto fresh = vl_engine::camera::SpringState::from_settings(settings, spring.position);
  fresh.velocity = spring.velocity;
  fresh.target = spring.target;
  fresh.threshold = spring.threshold;
  spring = fresh;
}

}  // namespace vl_session
