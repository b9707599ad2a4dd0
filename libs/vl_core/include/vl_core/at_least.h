#pragma once
// Floors where a value that is not a number counts as the floor: std::max(NaN, floor) gives NaN,
// which would then pass through every later sum and division.

namespace vl {

inline double at_least(double x, double floor) { return x >= floor ? x : floor; }

// The speed a clip, a slice or an audio tempo plays at: at least 0.01, and 0.01 for zero, a
// negative speed or one that is not a number, so no length divides by zero or becomes NaN.
inline constexpr double kSlowestSpeed = 0.01;
inline double playable_speed(double speed) { return at_least(speed, kSlowestSpeed); }

}  // namespace vl
