#include "vl_engine/camera/spring.h"

#include "saturating_count.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vl_engine::camera {
namespace {

constexpr std::uint64_t kMaxSubSteps = 10000;

// ceil(d) as a count of at least 1 for a d above 0; values beyond the count's range saturate.
std::uint64_t sub_step_count(double dt_ms) { return std::max<std::uint64_t>(saturating_count(std::ceil(dt_ms)), 1); }

}  // namespace

SpringState SpringState::from_settings(const vl_project::Spring& settings, double initial) {
  SpringState s;
  s.stiffness = settings.stiffness;
  s.damping = settings.damping;
  s.mass = settings.mass;
  s.precision = settings.precision.value_or(0.002);
  s.clamp = settings.clamp.value_or(true);
  s.snap_to(initial);
  return s;
}

void SpringState::take_settings(const vl_project::Spring& settings) {
  SpringState fresh = from_settings(settings, position);
  fresh.velocity = velocity;
  fresh.target = target;
  fresh.threshold = threshold;
  *this = fresh;
}

void SpringState::snap_to(double value) {
  position = value;
  velocity = 0;
  target = value;
  threshold = precision;
}

std::optional<SpringState::Motion> SpringState::begin_step(double new_target, double dt_ms) {
  if (std::abs(new_target - target) > std::numeric_limits<double>::epsilon()) {
    // The tolerance grows with the length of the jump and is never below the precision.
    threshold = std::max(std::abs(position - new_target), 1.0) * precision;
    target = new_target;
  }
  if (!(dt_ms > 0)) return std::nullopt;
  if (!(mass > 0)) {
    position = target;
    velocity = 0;
    return std::nullopt;
  }

  double c = damping;
  const double distance = target - position;
  if (clamp && velocity * distance > 0 && std::abs(distance) * std::sqrt(stiffness / mass) < std::abs(velocity)) {
    const double critical = 2 * std::sqrt(mass * stiffness);
    if (!std::isnan(critical)) c = std::max(c, critical);
  }

  const std::uint64_t n = sub_step_count(dt_ms);
  if (n > kMaxSubSteps) {
    position = target;
    velocity = 0;
    return std::nullopt;
  }
  // Sub-steps of 1 ms; a step that is not whole ends with the rest.
  const double last_h = dt_ms == std::floor(dt_ms) ? 0.001 : (dt_ms - static_cast<double>(n - 1)) / 1000;
  return Motion{c, n, last_h};
}

double SpringState::step(double new_target, double dt_ms) {
  step_together<1>({this}, {new_target}, dt_ms);
  return position;
}

}  // namespace vl_engine::camera
