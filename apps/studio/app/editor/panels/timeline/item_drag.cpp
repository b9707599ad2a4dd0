// One frame of a clip-edge trim or of a zoom or mask item's move or trim. Pointer deltas are
// measured through the segments of the drag's own copy of the project, so the live edits of the
// drag never move the reference.
#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/clamp_or_keep.h"
#include "app/editor/panels/timeline/drags.h"
#include "vl_engine/slice_edits.h"

#include <algorithm>
#include <cmath>

namespace vorelle::timeline {
namespace {

// Moves one edge of the clip by the pointer's travel since the press. Each frame starts again from
// the range stored in the drag, so rounding does not add up from frame to frame.
void trim_clip_edge(EffectDrag& d, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& in,
                    const TimelineView& view, const Axis& before) {
  double delta = display_at_x(view, in.pointer->x) - display_at_x(view, d.pointer_x);
  const bool start = d.edge == EdgeSide::Start;
  const double initial = before.display_ms(start ? d.out_start_ms : d.out_end_ms);
  if (!in.shift) {
    if (auto snap = snap_display(d.snap_times, ed.playhead, initial + delta, view, before)) {
      // Replaces the pointer's travel with the exact distance to the target, so the edge lands on
      // it. The limits below still apply afterwards and may hold the edge short of the guide.
      delta = before.display_ms(snap->target) - initial;
      guide = time_to_x(view, before, snap->target);
    }
  }
  double s = d.start_ms, e = d.end_ms;
  // At least 100 ms of the clip must remain: for a clip from 2000 to 6000, the start edge goes no
  // further than 5900.
  if (start) s = clamp_or_keep(d.start_ms + delta, d.lower_ms, d.end_ms - 100, d.start_ms);
  else e = clamp_or_keep(d.end_ms + delta, d.start_ms + 100, d.upper_ms, d.end_ms);
  s = std::round(s);
  e = std::round(e);
  auto& slices = ed.project().scenes.front().slices;
  if (d.slice_index >= slices.size()) return;  // gone meanwhile: the drag goes on changing nothing
  const auto& slice = slices[d.slice_index];
  // An unchanged range returns before the edit, so holding the pointer still does not trigger
  // further live edits.
  if (slice.source_start_ms == s && slice.source_end_ms == e) return;
  slices = vl_engine::timeline::with_slice_range(slices, d.slice_index, s, e);
  live_edit(ed, false);
}

void move_effect(EffectDrag& d, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& in,
                 const TimelineView& view, const Axis& before) {
  const auto& segs = before.segments();
  const auto recording_at = [&](float x) {
    return vl_engine::timeline::locate(segs, x_to_time(view, before, x)).value_or(0.0);
  };
  // Both positions are mapped to recording time before subtracting, so the distance includes
  // material skipped at a cut. If the timeline plays 0 to 1000 and then 5000 to 6000 at normal
  // speed, dragging from output 900 to 1100 moves the item by 5100 - 900 = 4200.
  const double delta = recording_at(in.pointer->x) - recording_at(d.pointer_x);
  const double length = d.end_ms - d.start_ms;
  const bool move = d.gesture == Gesture::Move;
  const bool start_edge = d.edge == EdgeSide::Start;
  double s = d.start_ms, e = d.end_ms;
  if (move) {
    s = d.start_ms + delta;
    e = s + length;
  } else if (start_edge) {
    s = d.start_ms + delta;
  } else {
    e = d.end_ms + delta;
  }

  if (!in.shift) {
    // The nearest snap over the moving edges (start first), the first found on a tie.
    struct Hit {
      Snap snap;
      bool start;
    };
    std::optional<Hit> best;
    const auto test = [&](double edge, bool is_start) {
      // An edge in a stretch that no segment plays has no place on the timeline and cannot snap.
      const auto at = vl_engine::timeline::output_time_of(segs, edge);
      if (!at) return;
      const auto snap = snap_display(d.snap_times, ed.playhead, before.display_ms(*at), view, before);
      if (snap && (!best || snap->distance_px < best->snap.distance_px)) best = Hit{*snap, is_start};
    };
    if (move || start_edge) test(s, true);
    if (move || !start_edge) test(e, false);
    if (best) {
      // The target is an output time, so it goes back to recording time before use. On a move the
      // other edge follows at the original length; if nothing plays at the target, neither the
      // snap nor the guide is applied.
      if (const auto rec = vl_engine::timeline::locate(segs, best->snap.target)) {
        if (best->start) {
          s = *rec;
          if (move) e = s + length;
        } else {
          e = *rec;
          if (move) s = e - length;
        }
        guide = time_to_x(view, before, best->snap.target);
      }
    }
  }

  if (move) {
    // `std::clamp` needs ordered limits, hence the check that the item fits. Between 1000 and
    // 5000, an item 1500 long can start no later than 3500; one longer than the gap is not
    // limited.
    if (d.upper_ms - d.lower_ms >= length) s = std::clamp(s, d.lower_ms, d.upper_ms - length);
    e = s + length;
  } else if (start_edge) {
    s = clamp_or_keep(s, d.lower_ms, d.end_ms - 100, d.start_ms);
  } else {
    e = clamp_or_keep(e, d.start_ms + 100, d.upper_ms, d.end_ms);
  }
  s = std::round(s);
  e = std::round(e);

  // Changes only the first record with the id, and does nothing if the item is gone or already has
  // this range.
  auto write = [&](auto& items) {
    for (auto& item : items) {
      if (item.id != d.item_id) continue;
      if (item.source_start_ms == s && item.source_end_ms == e) return;
      item.source_start_ms = s;
      item.source_end_ms = e;
      live_edit(ed, false);
      return;
    }
  };
  auto& scene = ed.project().scenes.front();
  if (d.kind == EffectKind::Mask) write(scene.masks);
  else write(scene.zooms);
}

}  // namespace

// `guide` is set only when a snap applies and is never cleared here, so a value from an earlier
// frame stays unless the caller resets it.
void move_item(EffectDrag& d, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& in,
               const TimelineView& view) {
  const Axis before(vl_engine::timeline::build_segments(d.step.before().scenes.front().slices));
  if (d.gesture == Gesture::ClipEdge) trim_clip_edge(d, guide, ed, in, view, before);
  else move_effect(d, guide, ed, in, view, before);
}

}  // namespace vorelle::timeline
