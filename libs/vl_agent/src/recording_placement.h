#pragma once
// What the recording's reading tools share: the first scene's timeline, the bounds of the
// optional range, and the form of a time in their replies.

#include "vl_agent/time_range.h"
#include "vl_agent/tool_entry.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/value.h"
#include "vl_project/project.h"

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace vl_agent::tools {

// Empty for a project without scenes or a first scene without slices.
inline std::vector<vl_engine::TimelineSegment> first_scene_segments(const vl_project::Project& project) {
  return project.scenes.empty() ? std::vector<vl_engine::TimelineSegment>()
                                : vl_engine::timeline::build_segments(project.scenes.front().slices);
}

// An absent start is the timeline's start, an absent end lies past every time.
struct RangeBounds {
  double from = 0;
  double to = std::numeric_limits<double>::infinity();
};
inline RangeBounds bounds_of(std::optional<double> start_ms, std::optional<double> end_ms) {
  return {start_ms.value_or(0), end_ms.value_or(std::numeric_limits<double>::infinity())};
}

// A stretch of recording time as it shows on the timeline, when it reaches strictly into the
// range; a stretch only touching a range end is out.
inline std::optional<TimelineSpan> placed_in(std::span<const vl_engine::TimelineSegment> segments, double start_ms,
                                             double end_ms, RangeBounds range) {
  const TimelineSpan span = timeline_span(segments, start_ms, end_ms);
  if (!span.found || !(span.end_ms > range.from) || !(span.start_ms < range.to)) return std::nullopt;
  return span;
}

// Whole milliseconds as a JSON number with a fraction; null when not finite.
inline vl_json::Value reply_time(double ms) { return vl_json::Value(whole_ms(ms)); }

}  // namespace vl_agent::tools
