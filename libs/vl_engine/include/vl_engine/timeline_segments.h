#pragma once
// The output timeline of a scene: its slices laid end to end, and the lookups between timeline
// time and recording (source) time. These are the only rules by which anything is placed on or
// read off the timeline; nothing here keeps state, changes its input or fails.

#include "vl_project/scene.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl_engine {

// One slice laid out on the output timeline. A list is valid only for the slice list it was
// built from: entry k is slice k, the first starts at 0, each starts exactly where the one
// before ends, and none ends before it starts (zero-length entries occur).
struct TimelineSegment {
  std::size_t slice_index = 0;
  double output_start_ms = 0;
  double output_end_ms = 0;
  double source_start_ms = 0;  // the source time shown at output_start_ms
  double source_end_ms = 0;    // equal to the start for a title card
  double time_scale = 1;       // output ms per source ms, always > 0 (1 for a title card)
  bool is_title_card = false;
  friend bool operator==(const TimelineSegment&, const TimelineSegment&) = default;
};

}  // namespace vl_engine

namespace vl_engine::timeline {

// One pass, one allocation of exactly slices.size() entries; lengths are never rounded.
// A recorded slice lasts scale * max(end - start, 0) (a timeScale not > 0 counts as 1, a NaN
// difference as 0) and keeps its source range as stored, reversed or not; a title card lasts
// max(durationMs, 0) and shows its sourceStartMs.
std::vector<TimelineSegment> build_segments(const std::vector<vl_project::Slice>& slices);

// The output end of the last segment, 0 without segments.
double timeline_end(std::span<const TimelineSegment> segments);

// For a non-empty list: the segment a timeline time belongs to. A time on a boundary belongs to
// the later segment, so a zero-length segment is chosen only as the last one at or past the
// end; times before 0 (and NaN) count as 0, times past the end give the last segment.
std::size_t segment_index_at(std::span<const TimelineSegment> segments, double output_ms);

// The source time shown at a timeline time (clamped into its segment; a title card shows its
// one moment); none only for an empty list.
std::optional<double> locate(std::span<const TimelineSegment> segments, double output_ms);

// The timeline time at which a source time plays: the first segment with start <= t < end
// answers, so title cards and empty or reversed ranges never do; none when no slice plays it.
std::optional<double> output_time_of(std::span<const TimelineSegment> segments, double source_ms);

// output_time_of together with the index of the segment that answered, for callers that tell
// apart the stretches played without a cut.
struct PlayedAt {
  double output_ms = 0;
  std::size_t segment_index = 0;
  friend bool operator==(const PlayedAt&, const PlayedAt&) = default;
};
std::optional<PlayedAt> played_at(std::span<const TimelineSegment> segments, double source_ms);

// What a chapter anchored at a timeline time stores: the source time there, and the id of the
// title-card slice under it when there is one.
struct SliceAnchor {
  double source_ms = 0;
  std::optional<std::string> card_slice_id;
  friend bool operator==(const SliceAnchor&, const SliceAnchor&) = default;
};
// (0, none) without segments; segments built from another slice list give no id for an index
// outside the scene's slices.
SliceAnchor slice_at(const vl_project::Scene& scene, std::span<const TimelineSegment> segments, double output_ms);

}  // namespace vl_engine::timeline
