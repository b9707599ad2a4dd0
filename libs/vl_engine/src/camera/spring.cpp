#include "vl_engine/camera/spring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vl_engine::camera {
namespace {

constexpr std::uint64_t kMaxSubSteps = 10000;

// ceil(d) as a count of at least 1; values beyond the count's range saturate.
std::uint64_t sub_step_count(double dt_ms) {
  const double n = std::ceil(dt_ms);
  if (!(n < 18446744073709551616.0)) return std::numeric_limits<std::uint64_t>::max();
  return std::max<std::uint64_t>(static_cast<std::uint64_t>(n), 1);
}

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

void SpringState::snap_to(double value) {
  position = value;
  velocity = 0;
  target = value;
  threshold = precision;
}

double SpringState::step(double new_target, double dt_ms) {
  if (std::abs(new_target - target) > std::numeric_limits<double>::epsilon()) {
    // The tolerance grows with the length of the jump and is never below the precision.
    threshold = std::max(std::abs(position - new_target), 1.0) * precision;
    target = new_target;
  }
  if (!(dt_ms > 0)) return position;
  if (!(mass > 0)) {
    position = target;
    velocity = 0;
    return position;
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
    return position;
  }
  const bool whole = dt_ms == std::floor(dt_ms);
  for (std::uint64_t i = 1; i <= n; ++i) {
    const double h = (i == n && !whole) ? (dt_ms - static_cast<double>(i - 1)) / 1000 : 0.001;
    const double a = (stiffness * (target - position) - c * velocity) / mass;
    velocity += a * h;
    position += velocity * h;
    if (std::abs(velocity) < threshold && std::abs(position - target) < threshold) {
      position = target;
      velocity = 0;
      break;
    }
  }
  return position;
}

}  // namespace vl_engine::camera
