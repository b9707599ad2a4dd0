#include "app/base/saturate.h"

#include <cmath>
#include <limits>

namespace vorelle::base {

std::int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);  // toward zero
}

}  // namespace vorelle::base
