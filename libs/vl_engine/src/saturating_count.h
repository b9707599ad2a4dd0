#pragma once
// A number turned into a count without the undefined conversion of a value the count cannot hold.

#include <cstdint>
#include <limits>

namespace vl_engine {

// The whole part of `x`: 0 for a NaN or anything not above 0, the largest count for anything
// at or past 2^64.
inline std::uint64_t saturating_count(double x) {
  if (!(x > 0)) return 0;
  if (!(x < 18446744073709551616.0)) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

}  // namespace vl_engine
