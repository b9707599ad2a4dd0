/*
 * Edits slice lists by value: each function copies the list, changes the copy and returns it, or
 * returns it unchanged when the request does not fit. Only the split takes an output time, which
 * it maps to a slice through freshly built segments; the others take an index.
 */
#include "vl_engine/slice_edits.h"

#include "vl_core/at_least.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/ids.h"

#include <cmath>

namespace vl_engine::timeline {

std::vector<vl_project::Slice> split_slice_at(const std::vector<vl_project::Slice>& slices, double output_ms) {
  std::vector<vl_project::Slice> out = slices;
  const auto segments = build_segments(slices);
  if (segments.empty()) return out;
  const TimelineSegment& s = segments[segment_index_at(segments, output_ms)];
  // With output start 2000, source start 500 and time scale 2, output time 3000 gives 1000 / 2 +
  // 500 = 1000. A title card yields its own source start, which the next test rejects, so cards
  // are not split.
  const double u = s.is_title_card ? s.source_start_ms
                                   : (output_ms - s.output_start_ms) / s.time_scale + s.source_start_ms;
  if (!(u > s.source_start_ms + 1 && u < s.source_end_ms - 1)) return out;  // NaN too
  vl_project::Slice right = out[s.slice_index];
  out[s.slice_index].source_end_ms = u;
  right.id = vl_project::new_id();
  right.source_start_ms = u;
  // A transition plays at the start of its slice, so the copied one would play again at the cut.
  right.transition.reset();
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(s.slice_index) + 1, std::move(right));
  return out;
}

std::vector<vl_project::Slice> with_slice_range(const std::vector<vl_project::Slice>& slices, std::size_t index,
                                                double start_ms, double end_ms) {
  std::vector<vl_project::Slice> out = slices;
  if (index >= out.size()) return out;
  const double shortest_end = start_ms + 1;
  out[index].source_start_ms = start_ms;
  out[index].source_end_ms = std::fmax(shortest_end, end_ms);  // fmax takes the number over a NaN
  return out;
}

std::vector<vl_project::Slice> without_slice(const std::vector<vl_project::Slice>& slices, std::size_t index) {
  std::vector<vl_project::Slice> out = slices;
  if (index < out.size()) out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
  return out;
}

std::vector<vl_project::Slice> with_slice_speed(const std::vector<vl_project::Slice>& slices, std::size_t index,
                                                double speed) {
  std::vector<vl_project::Slice> out = slices;
  // The time scale is output time per source time, the inverse of speed: a playable speed of 2
  // stores 0.5.
  if (index < out.size()) out[index].time_scale = 1 / vl::playable_speed(speed);
  return out;
}

std::vector<vl_project::Slice> merge_with_next(const std::vector<vl_project::Slice>& slices, std::size_t index) {
  std::vector<vl_project::Slice> out = slices;
  // Merges only slices whose source ranges meet to within 1 ms. The first test also covers the
  // largest index, where index + 1 wraps to 0.
  if (index >= out.size() || index + 1 >= out.size() || !(std::fabs(out[index].source_end_ms - out[index + 1].source_start_ms) < 1))
    return out;
  // The left slice keeps its id, speed and transition; the next one's are dropped.
  out[index].source_end_ms = out[index + 1].source_end_ms;
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(index) + 1);
  return out;
}

}  // namespace vl_engine::timeline
