#pragma once
// The lengths a window allows one of its sides, as its WM_NORMAL_HINTS give them: a window
// manager keeps a window to these, so without one the program that sizes a window does.

#include <climits>

namespace vl_platform {

// One side: at least `min` and at most `max`, and `base` plus a whole number of `step`s (a
// terminal's character cells). The hints' defaults are filled in by whoever reads them.
struct SideSteps {
  int base = 0;
  int min = 1;
  int max = INT_MAX;
  int step = 1;
};

// The allowed length nearest `wanted` from below: kept between the minimum and the maximum,
// then down to a whole step (up one when that falls under the minimum).
//   base 4, step 6, min 10:  563 -> 562,  5 -> 10
int allowed_length(const SideSteps& side, int wanted);

}  // namespace vl_platform
