/*
 * Captures what a timeline drag needs at the moment it begins: an editor step over the project,
 * the dragged range as it stood, how far each edge may go and the times it may snap to. Limits are
 * in recording milliseconds, while snap times are in output milliseconds, so recording times pass
 * through the session's segments first. The item ranges are not changed here; `move_item` reads
 * the finished record on later frames.
 */
#include "app/editor/panels/timeline/effect_drag.h"

#include "app/editor/editor_view.h"
#include "vl_engine/timeline_segments.h"

#include <algorithm>
#include <cmath>

namespace vorelle::timeline {
namespace {

// NaN takes no part in a larger or smaller choice.
double larger(double a, double b) { return std::isnan(b) ? a : std::isnan(a) ? b : std::max(a, b); }
double smaller(double a, double b) { return std::isnan(b) ? a : std::isnan(a) ? b : std::min(a, b); }

}  // namespace

// Needs at least one scene, since the first is taken unchecked.
std::vector<vl_project::ItemSpan> effect_spans(const std::vector<vl_project::Scene>& scenes, EffectKind kind) {
  const auto& scene = scenes.front();
  return kind == EffectKind::Mask ? vl_project::mask_spans(scene) : vl_project::zoom_spans(scene);
}

std::optional<EffectDrag> begin_effect_drag(const editor::EditorView& ed, EffectKind kind, const std::string& id,
                                            Gesture gesture, EdgeSide edge, float pointer_x,
                                            std::span<const double> cut_times, double recording_ms) {
  const auto spans = effect_spans(ed.project().scenes, kind);
  const auto it = std::find_if(spans.begin(), spans.end(), [&](const auto& s) { return s.id == id; });
  if (it == spans.end()) return std::nullopt;
  const double S = it->source_start_ms, E = it->source_end_ms;
  double lower = 0;
  // An item already reaching past the recording keeps its room: with a recording of 10000 and an
  // end of 12000 the limit is 12000. A NaN end leaves just the recording's length.
  double upper = std::isnan(E) ? recording_ms : larger(recording_ms, E);
  EffectDrag d{.step = editor::Gesture(ed.project()),
               .item_id = id,
               .snap_times = {cut_times.begin(), cut_times.end()},
               .gesture = gesture,
               .edge = edge,
               .slice_index = 0,
               .start_ms = S,
               .end_ms = E,
               .out_start_ms = 0,
               .out_end_ms = 0,
               .lower_ms = 0,
               .upper_ms = 0,
               .pointer_x = pointer_x,
               .kind = kind};
  for (const auto& other : spans) {
    if (other.id == id) continue;
    // Items overlapping this one limit neither side. With this item at 1000 to 3000, one ending at
    // 1001 counts as before it, while one spanning 500 to 1500 sets no limit.
    if (other.source_end_ms <= S + 1) lower = larger(lower, other.source_end_ms);
    else if (other.source_start_ms >= E - 1) upper = smaller(upper, other.source_start_ms);
    for (double t : {other.source_start_ms, other.source_end_ms})
      if (auto at = vl_engine::timeline::output_time_of(ed.session.segments, t)) d.snap_times.push_back(*at);
  }
  d.lower_ms = lower;
  d.upper_ms = upper;
  return d;
}

EffectDrag begin_clip_trim(const editor::EditorView& ed, std::size_t index, EdgeSide edge, float pointer_x) {
  const auto& segments = ed.session.segments;
  const auto& seg = segments[index];
  const auto& slices = ed.project().scenes.front().slices;
  double lower = 0;
  // The previous slice may come from later in the recording. For a clip starting at 5000, a
  // previous slice ending at 4000 gives a limit of 4000, but one ending at 9000 leaves it at 0.
  // The segment index doubles as the slice index here.
  if (index > 0 && slices[index - 1].source_end_ms <= seg.source_start_ms + 1) lower = slices[index - 1].source_end_ms;
  double upper = std::max(ed.session.media.duration_ms, seg.source_end_ms);
  if (index + 1 < slices.size() && slices[index + 1].source_start_ms >= seg.source_end_ms - 1)
    upper = slices[index + 1].source_start_ms;

  // `kind` is only a filler: `move_item` sends a ClipEdge gesture to the clip trim, which does not
  // read it.
  EffectDrag d{.step = editor::Gesture(ed.project()),
               .item_id = {},
               .snap_times = {},
               .gesture = Gesture::ClipEdge,
               .edge = edge,
               .slice_index = index,
               .start_ms = seg.source_start_ms,
               .end_ms = seg.source_end_ms,
               .out_start_ms = seg.output_start_ms,
               .out_end_ms = seg.output_end_ms,
               .lower_ms = lower,
               .upper_ms = upper,
               .pointer_x = pointer_x,
               .kind = EffectKind::Zoom};
  for (const auto& s : segments)
    if (s.slice_index <= index) d.snap_times.push_back(s.output_start_ms);
  if (edge == EdgeSide::End) d.snap_times.push_back(seg.output_end_ms);
  const double dragged = edge == EdgeSide::Start ? seg.output_start_ms : seg.output_end_ms;
  for (const auto& z : ed.project().scenes.front().zooms) {
    for (double t : {z.source_start_ms, z.source_end_ms}) {
      const auto at = vl_engine::timeline::output_time_of(segments, t);
      if (at && *at < dragged) d.snap_times.push_back(*at);
    }
  }
  return d;
}

}  // namespace vorelle::timeline
