#pragma once
// The transition in progress at a timeline time, for drawing a frame.

#include "vl_engine/timeline_segments.h"
#include "vl_project/slice.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl_engine {

struct ActiveTransition {
  vl_json::KeptEnum<vl_project::TransitionKind> kind;  // as stored; the renderer decides its look
  std::size_t slice_index = 0;
  float progress = 0;  // in [0, 1)
  friend bool operator==(const ActiveTransition&, const ActiveTransition&) = default;
};

}  // namespace vl_engine

namespace vl_engine::timeline {

inline constexpr double kShortestTransitionMs = 1;
inline constexpr double kLongestTransitionMs = 2000;

// A slice's transition runs from the start of its own segment for its duration, clamped to
// 1..2000 ms and to the segment's length; outside that window there is none.
std::optional<ActiveTransition> transition_at(const std::vector<vl_project::Slice>& slices,
                                              std::span<const TimelineSegment> segments, double output_ms);

}  // namespace vl_engine::timeline
