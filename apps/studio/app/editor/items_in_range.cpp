/*
 * Tests the whole span of each unlinked clip against the range, so a clip that merely overlaps it
 * stays out.
 */
#include "app/editor/items_in_range.h"

namespace vorelle::editor {

std::vector<std::string> items_in_range(const std::vector<vl_project::Track>& tracks, double start_ms, double end_ms) {
  // For 1000 to 4000, a clip from 999.6 to 4000.4 still counts.
  constexpr double kSlackMs = 0.5;
  std::vector<std::string> out;
  for (const auto& track : tracks)
    for (const auto& clip : track.clips)
      if (!clip.link && clip.output_start_ms >= start_ms - kSlackMs && clip.output_end_ms() <= end_ms + kSlackMs)
        out.push_back(clip.id);
  return out;
}

}  // namespace vorelle::editor
