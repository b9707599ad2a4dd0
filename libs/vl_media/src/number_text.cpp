/*
 * Turns doubles into decimal text and integers, with a fallback value in place of an error.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vl_media {

std::string fixed_decimals(double value, int decimals) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  // snprintf returns the length it needed, so an n of 512 or more means the text was cut.
  return n > 0 && static_cast<std::size_t>(n) < sizeof buf ? std::string(buf, static_cast<std::size_t>(n)) : "0";
}

std::string shortest_decimal(double value) {
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return r.ec == std::errc{} ? std::string(buf, r.ptr) : "0";
}

std::int64_t round_to_i64(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  // As a double this literal is 2^63, one past the largest int64, so >= keeps the cast below in
  // range.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::uint32_t round_to_u32(double value) {
  const std::int64_t r = round_to_i64(value);
  if (r < 0) return 0;
  if (r > 4294967295) return 4294967295u;
  return static_cast<std::uint32_t>(r);
}

}  // namespace vl_media
