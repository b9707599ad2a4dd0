#pragma once
// How numbers are written into ffmpeg arguments and files: decimal, times in seconds with
// three decimals, rounding with halves away from zero.

#include <cstdint>
#include <string>

namespace vl_media {

// `value` with exactly `decimals` digits after the point (2.5 with 3 gives "2.500").
std::string fixed_decimals(double value, int decimals);

// The shortest decimal text that reads back as `value`, never with an exponent, without a
// fractional part for whole numbers (30 gives "30", 29.97 gives "29.97").
std::string shortest_decimal(double value);

// Rounded to the nearest integer, halves away from zero; NaN gives 0, beyond the range saturates.
std::int64_t round_to_i64(double value);

// Rounded like round_to_i64, then clamped to 0..4294967295.
std::uint32_t round_to_u32(double value);

}  // namespace vl_media
