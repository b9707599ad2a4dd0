/*
 * Converts a range on the edited timeline into a range of the recording, and reads start_ms and
 * end_ms pairs from tool input. Failures come back as finished sentences, so callers can pass them
 * on unchanged.
 */
#include "vl_agent/time_range.h"

#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

namespace tl = vl_engine::timeline;

vl::Result<SourceRange, std::string> parse_range(std::span<const vl_engine::TimelineSegment> segments,
                                                 double start_ms, double end_ms) {
  const double total = tl::timeline_end(segments);
  const double s = std::clamp(start_ms, 0.0, total);
  const double e = std::clamp(end_ms, 0.0, total);
  // Also catches a reversed range, where the difference is negative.
  if (e - s < 1)
    return vl::Err("the range " + format_time(s) + "\u2013" + format_time(e) + " is empty or outside the video (" +
                   format_time(total) + " long)");
  const std::optional<double> a = tl::locate(segments, s);
  if (!a) return vl::Err(std::string("start is outside the video"));
  // Looks up a point half a millisecond before the end, so an end lying on a cut belongs to the
  // clip before it: for 2000 it locates 1999.5, and the next step adds the 0.5 back. The max keeps
  // the point from falling before the start.
  const std::optional<double> b = tl::locate(segments, std::max(s, e - 0.5));
  if (!b) return vl::Err(std::string("end is outside the video"));
  return SourceRange{*a, std::max(*b + 0.5, *a + 1)};
}

vl::Result<std::pair<double, double>, std::string> read_range(const vl_json::Value& element) {
  auto start = require_number(element, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto end = require_number(element, "end_ms");
  if (!end) return vl::Err(std::move(end.error()));
  return std::pair{*start, *end};
}

double whole_ms(double ms) { return std::round(ms); }

}  // namespace vl_agent::tools
