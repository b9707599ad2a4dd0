#pragma once
// Doubles narrowed to the integer types the window system takes.

#include <cstdint>

namespace vorelle::base {

// The value toward zero as a 32-bit integer, the type's ends beyond its range; NaN gives 0.
std::int32_t saturate_i32(double v);

}  // namespace vorelle::base
