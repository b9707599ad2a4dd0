/*
 * Lays slices end to end on the output timeline and converts between output and source time. The
 * lookups work on the list from build_segments, which is a snapshot and must be rebuilt after the
 * slices change. Output time is found by binary search; source time by a scan that takes the first
 * match, since slices may reuse or reorder the source.
 */
#include "vl_engine/timeline_segments.h"

#include <algorithm>

namespace vl_engine::timeline {
namespace {

double not_below_zero(double ms) { return ms > 0 ? ms : 0; }  // NaN gives 0 too

}  // namespace

// Each slice gets a segment, even one of no length, so segment and slice positions agree.
std::vector<TimelineSegment> build_segments(const std::vector<vl_project::Slice>& slices) {
  std::vector<TimelineSegment> segments;
  segments.reserve(slices.size());
  double total = 0;
  for (std::size_t k = 0; k < slices.size(); ++k) {
    const vl_project::Slice& s = slices[k];
    TimelineSegment seg;
    seg.slice_index = k;
    seg.output_start_ms = total;
    seg.source_start_ms = s.source_start_ms;
    double length = 0;
    if (s.card) {
      length = not_below_zero(s.card->duration_ms);
      // An empty source range keeps played_at from ever matching a card.
      seg.source_end_ms = s.source_start_ms;
      seg.time_scale = 1;
      seg.is_title_card = true;
    } else {
      // A scale of zero, below zero or NaN becomes 1, so locate can divide by it. Source 1000 to
      // 3000 at scale 0.5 lasts 1000 ms.
      seg.time_scale = s.time_scale > 0 ? s.time_scale : 1;
      length = seg.time_scale * not_below_zero(s.source_end_ms - s.source_start_ms);
      seg.source_end_ms = s.source_end_ms;
    }
    seg.output_end_ms = total + length;
    segments.push_back(seg);
    total += length;
  }
  return segments;
}

double timeline_end(std::span<const TimelineSegment> segments) {
  return segments.empty() ? 0 : segments.back().output_end_ms;
}

// Needs at least one segment, or size() - 1 wraps. Times past the end give the last segment, and
// negative or NaN times count as 0. With ends 1000, 1000 and 3000, time 1000 gives index 2,
// skipping the empty segment.
std::size_t segment_index_at(std::span<const TimelineSegment> segments, double output_ms) {
  const double c = output_ms > 0 ? output_ms : 0;
  // The ends never decrease, so the segments ending at or before c are a prefix.
  const auto first_after = std::upper_bound(segments.begin(), segments.end(), c,
                                            [](double t, const TimelineSegment& s) { return t < s.output_end_ms; });
  const auto count = static_cast<std::size_t>(first_after - segments.begin());
  return std::min(count, segments.size() - 1);
}

std::optional<double> locate(std::span<const TimelineSegment> segments, double output_ms) {
  if (segments.empty()) return std::nullopt;
  const TimelineSegment& s = segments[segment_index_at(segments, output_ms)];
  if (s.is_title_card) return s.source_start_ms;
  const double clamped = std::clamp(output_ms, s.output_start_ms, s.output_end_ms);  // NaN stays NaN
  return (clamped - s.output_start_ms) / s.time_scale + s.source_start_ms;
}

std::optional<PlayedAt> played_at(std::span<const TimelineSegment> segments, double source_ms) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const TimelineSegment& s = segments[i];
    // The end is excluded, so a time where two slices meet belongs to the one that starts there.
    if (s.source_start_ms <= source_ms && source_ms < s.source_end_ms)
      return PlayedAt{s.output_start_ms + (source_ms - s.source_start_ms) * s.time_scale, i};
  }
  return std::nullopt;
}

std::optional<double> output_time_of(std::span<const TimelineSegment> segments, double source_ms) {
  if (const auto at = played_at(segments, source_ms)) return at->output_ms;
  return std::nullopt;
}

SliceAnchor slice_at(const vl_project::Scene& scene, std::span<const TimelineSegment> segments, double output_ms) {
  if (!segments.empty()) {
    const TimelineSegment& s = segments[segment_index_at(segments, output_ms)];
    if (s.is_title_card) {
      SliceAnchor anchor{s.source_start_ms, std::nullopt};
      // A card has no source extent, so its source time alone could not tell it from the slice
      // beside it; the id does. The bounds test covers segments that do not match the scene.
      if (s.slice_index < scene.slices.size()) anchor.card_slice_id = scene.slices[s.slice_index].id;
      return anchor;
    }
  }
  return SliceAnchor{locate(segments, output_ms).value_or(0), std::nullopt};
}

}  // namespace vl_engine::timeline
