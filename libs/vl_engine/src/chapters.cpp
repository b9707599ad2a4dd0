/*
 * Places a scene's chapters on the output timeline and cuts such a list down to a time range.
 * timeline_chapters drops the chapters that place_chapter finds no time for and sorts the rest,
 * and chapters_in_range needs that order.
 */
#include "vl_engine/chapters.h"

#include "vl_core/total_order.h"

#include <algorithm>

namespace vl_engine {

std::optional<double> place_chapter(const vl_project::Chapter& chapter, const vl_project::Scene& scene,
                                    std::span<const TimelineSegment> segments) {
  if (chapter.card) {
    const auto& slices = scene.slices;
    const auto it = std::find_if(slices.begin(), slices.end(),
                                 [&](const vl_project::Slice& s) { return s.card && s.id == *chapter.card; });
    if (it != slices.end()) {
      const auto i = static_cast<std::size_t>(it - slices.begin());
      // Slices and segments are matched by index, so segment i must belong to slice i. A card that
      // is found but has no segment gives no place, while a card that is not among the slices
      // falls back to the source time below.
      if (i < segments.size()) return segments[i].output_start_ms;
      return std::nullopt;
    }
  }
  return timeline::output_time_of(segments, chapter.source_ms);
}

std::vector<TimelineChapter> timeline_chapters(const vl_project::Scene& scene,
                                               std::span<const TimelineSegment> segments) {
  std::vector<TimelineChapter> placed;
  for (vl_project::Chapter& c : vl_project::tracks::read_chapters(scene))
    if (const auto at = place_chapter(c, scene, segments))
      placed.push_back(TimelineChapter{std::move(c.id), std::move(c.title), *at});
  vl::stable_sort_by_total_order(placed, &TimelineChapter::at_ms);
  return placed;
}

std::vector<TimelineChapter> chapters_in_range(std::span<const TimelineChapter> chapters, double start_ms,
                                               double end_ms) {
  std::vector<TimelineChapter> out;
  for (const TimelineChapter& c : chapters) {
    if (!(end_ms > c.at_ms)) continue;
    const double t = std::max(c.at_ms - start_ms, 0.0);
    // With a start of 5000, chapters at 1000, 4000 and 9000 leave the second at 0 and the third at
    // 4000.
    if (t == 0) out.clear();  // of the chapters at or before the start only the last stays
    out.push_back(TimelineChapter{c.id, c.title, t});
  }
  // A range that starts before its first chapter still opens with it: one at 3000 in a range from
  // 0 moves to 0.
  if (!out.empty()) out.front().at_ms = 0;
  return out;
}

}  // namespace vl_engine
