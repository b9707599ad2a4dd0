#pragma once
// The drags' clamp of a dragged edge or start between its bounds.

#include <algorithm>

namespace vorelle::timeline {

// Bounds that have crossed (an item already under its minimum) leave the value where it was.
inline double clamp_or_keep(double v, double lo, double hi, double keep) {
  if (!(lo <= hi)) return keep;
  return std::clamp(v, lo, hi);
}

}  // namespace vorelle::timeline
