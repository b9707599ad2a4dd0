/*
 * Clamps the wanted length into the side's range first, then rounds it down to the step grid.
 */
#include "size_hints.h"

#include <algorithm>

namespace vl_platform {

int allowed_length(const SideSteps& side, int wanted) {
  const int lowest = std::max(1, side.min), highest = std::max(lowest, side.max);
  const int kept = std::clamp(wanted, lowest, highest);
  if (side.step <= 1 || kept <= side.base) return kept;
  int stepped = side.base + (kept - side.base) / side.step * side.step;
  if (stepped < lowest) stepped += side.step;
  // Base 4, step 6, min 11, max 12: stepping up gives 16, so 12 is returned.
  return std::min(stepped, highest);
}

}  // namespace vl_platform
