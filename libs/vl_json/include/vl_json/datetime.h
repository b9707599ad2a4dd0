#pragma once
// Date-times of package files: RFC 3339 text, stored in UTC.

#include "vl_core/result.h"
#include "vl_json/error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vl_json {

class Value;

// An instant in UTC: seconds since 1970-01-01T00:00:00Z and nanoseconds within the second.
struct DateTime {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;

  static DateTime now();  // to 100 nanoseconds
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// "YYYY-MM-DD", "T", "t" or a space, "hh:mm:ss" with an optional fraction, then "Z", "z", "UTC"
// in any case or a numeric offset ("+02:00", "-0130"). Failures carry the date-time texts
// ("premature end of input", "input is out of range", ...).
vl::Result<DateTime, Error> parse_datetime(std::string_view text);
// YYYY-MM-DDTHH:MM:SS, then .fff, .ffffff or .fffffffff when the nanoseconds are not zero
// (the shortest of the three that is exact), then "Z".
std::string format_datetime(const DateTime& t);

vl::Result<DateTime, Error> value_as_datetime(const Value& v);

}  // namespace vl_json
