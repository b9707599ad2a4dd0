#pragma once
// Float to size conversions that saturate instead of overflowing: NaN and negatives give 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace vl_render::text {

inline std::size_t saturating_size(double v) {
  if (!(v > 0)) return 0;
  if (v >= 9.0e15) return static_cast<std::size_t>(9.0e15);
  return static_cast<std::size_t>(v);
}

inline std::int64_t saturating_i64(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -9.0e15) return static_cast<std::int64_t>(-9.0e15);
  if (v >= 9.0e15) return static_cast<std::int64_t>(9.0e15);
  return static_cast<std::int64_t>(v);
}

// Rounds to the nearest integer, halves away from zero.
inline std::uint32_t round_radius(float v) {
  const double r = std::round(static_cast<double>(v));
  if (!(r > 0)) return 0;
  return r > 1e6 ? 1000000u : static_cast<std::uint32_t>(r);
}

}  // namespace vl_render::text
