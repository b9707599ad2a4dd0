#pragma once
// Frame sizes for 4:2:0 video: its colour planes are half as wide and high as the picture, so
// H.264 encoders refuse an odd width or height ("width not divisible by 2"). Every re-encode of
// a picture of any size raises each side to the next even number.

#include <cstdint>

namespace vl {

// 321 -> 322, 240 -> 240.
inline constexpr std::uint32_t even_up(std::uint32_t n) { return n % 2 ? n + 1 : n; }

}  // namespace vl
