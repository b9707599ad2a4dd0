#pragma once
// Floors where a value that is not a number counts as the floor: std::max(NaN, floor) gives NaN,
// which would then pass through every later sum and division.

namespace vl {

inline double at_least(double x, double floor) { return x >= floor ? x : floor; }

}  // namespace vl
