/*
 * Writes times as minutes and seconds with one decimal for messages, and builds two error texts on
 * top of that.
 */
#include "vl_agent/time_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace vl_agent::tools {

std::string format_time(double ms) {
  // NaN and negative times read as 0.
  const double clamped = std::isnan(ms) ? 0.0 : std::fmax(ms, 0.0);
  // Rounded to tenths first, so that 59.95 s carries into the minutes.
  const double tenths = std::round(clamped / 1000 * 10);
  // 83456 ms gives 835 tenths, so 83.5 s, which prints as 1:23.5.
  const double seconds_total = tenths / 10;
  const double whole_minutes = std::floor(seconds_total / 60);
  constexpr double kMaxMinutes = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
  // Converting a double too large for the integer type is undefined, so huge and infinite times
  // are capped before the cast.
  const std::uint64_t minutes =
      whole_minutes >= kMaxMinutes ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(whole_minutes);
  double seconds = std::fmod(seconds_total, 60.0);
  if (!std::isfinite(seconds)) seconds = 0;  // an infinite time has no seconds part
  char text[48];
  // Width 4 with zero padding turns 5 seconds into 05.0.
  std::snprintf(text, sizeof text, "%llu:%04.1f", static_cast<unsigned long long>(minutes), seconds);
  return text;
}

}  // namespace vl_agent::tools

namespace vl_agent::items {

std::string not_on_timeline_message(double ms) { return tools::format_time(ms) + " is not on the timeline"; }

}  // namespace vl_agent::items

namespace vl_agent::layers {

std::string no_cut_message(double ms) {
  return "there is no cut at " + tools::format_time(ms) + "; use a clip's startMs from get_project";
}

}  // namespace vl_agent::layers
