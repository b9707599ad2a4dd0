/*
 * Seeks to the nearest cut ahead of or behind the playhead, where cuts are the segments' output
 * starts and the end of the last segment. One pass keeps the closest candidate, so the cuts need
 * no order; without a candidate nothing is sought.
 */
#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/timeline.h"

#include <cmath>
#include <optional>

namespace vorelle::timeline {

void jump_to_cut(const editor::EditorView& ed, bool forward) {
  const auto& segments = ed.session.segments;
  std::vector<double> cuts;
  cuts.reserve(segments.size() + 1);
  for (const auto& s : segments) cuts.push_back(s.output_start_ms);
  cuts.push_back(segments.empty() ? 0.0 : segments.back().output_end_ms);

  // A cut within a millisecond of the playhead is where it already stands.
  std::optional<double> target;
  for (double c : cuts) {
    if (std::isnan(c)) continue;
    if (forward && c > ed.playhead + 1 && (!target || c < *target)) target = c;
    if (!forward && c < ed.playhead - 1 && (!target || c > *target)) target = c;
  }
  if (target) ed.actions.seek(*target);
}

}  // namespace vorelle::timeline
