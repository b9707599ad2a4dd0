/*
 * Finds the transition playing at an output time. It belongs to the slice shown at that time and
 * runs from the slice's start, with progress from 0 up to but not including 1.
 */
#include "vl_engine/transitions.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::timeline {

std::optional<ActiveTransition> transition_at(const std::vector<vl_project::Slice>& slices,
                                              std::span<const TimelineSegment> segments, double output_ms) {
  if (segments.empty()) return std::nullopt;
  const TimelineSegment& s = segments[segment_index_at(segments, output_ms)];
  if (s.slice_index >= slices.size() || !slices[s.slice_index].transition) return std::nullopt;
  const vl_project::Transition& transition = *slices[s.slice_index].transition;
  const double clamped = std::clamp(transition.duration_ms, kShortestTransitionMs, kLongestTransitionMs);
  const double segment_length = s.output_end_ms - s.output_start_ms;
  // A transition cannot outlast its slice: a clamped length of 600 on a 400 ms segment becomes
  // 400, so 100 ms in gives 0.25.
  const double length = std::isnan(segment_length) ? clamped : std::min(clamped, segment_length);
  const double progress = (output_ms - s.output_start_ms) / length;
  // Also rejects the NaN or infinity that an empty segment's zero length produces.
  if (!(progress >= 0 && progress < 1)) return std::nullopt;
  // Narrowing may round a progress just below 1 up to 1.
  const float narrowed = std::min(static_cast<float>(progress), std::nextafter(1.0f, 0.0f));
  return ActiveTransition{transition.kind, s.slice_index, narrowed};
}

}  // namespace vl_engine::timeline
