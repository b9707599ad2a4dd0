#pragma once
#include <cstdint>

namespace vl_render {

// IEEE half precision of `value`: round to nearest even, infinity on overflow, 0 below the
// smallest subnormal, NaN kept as a quiet NaN.
std::uint16_t to_half(float value);

}  // namespace vl_render
