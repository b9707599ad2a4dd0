/*
 * Lays out the video clips and title cards end to end, with their labels, waveform, cut and
 * transition marks and trim handles. The attached audio's gain and peaks are worked out once per
 * frame and handed to each recorded clip. A binary search finds the first segment in view, and the
 * layout stops at the first one starting right of it, so a long timeline costs only what is
 * visible. Clicks and drags come back through `seek`, the selection and `st.item_drag`.
 */
#include "app/editor/panels/timeline/clip_lane.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/effect_drag.h"
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "app/editor/panels/timeline/trim_handles.h"
#include "ui/context.h"
#include "vl_project/audio_clips.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorelle::timeline {
namespace {

// Offsets down from `rect.min.y`: clips fill 58 to 120, and the cut markers hang from 28, above
// them.
constexpr float kTop = 58, kBottom = 120, kChapters = 28;

// A label centred in the part of a card or clip in view, at height `y`.
LabelPlace centred_in(float vis_l, float vis_r, float y) { return {vis_l + 6, vis_r - 6, y, true}; }

// The recorded audio while it plays under the clips: its waveform gain, none when detached.
std::optional<float> attached_gain(const editor::EditorView& ed, bool detached, std::vector<editor::TrackKind>& kinds) {
  // Microphone goes in first, and the first kind decides the gain. With both recorded, a muted
  // microphone gives 0 even though system audio is not muted. None means detached and 0 means
  // attached but silent; `paint_recorded` picks its label layout by that difference.
  if (!ed.session.media.microphone_files.empty()) kinds.push_back(editor::TrackKind::Microphone);
  if (!ed.session.media.system_audio_files.empty()) kinds.push_back(editor::TrackKind::SystemAudio);
  if (detached) return std::nullopt;
  const auto& audio = ed.project().config.audio;
  if (kinds.empty()) return 0.0f;
  if (kinds.front() == editor::TrackKind::Microphone)
    return audio.mute_microphone ? 0.0f : static_cast<float>(audio.volume);
  return audio.mute_system_audio ? 0.0f : 1.0f;
}

// The clip becomes the selection; the other items of the group are cleared.
void select_clip_only(const editor::EditorView& ed, std::size_t index) {
  ed.document.selection.item = editor::selected::Clip{index};
}

}  // namespace

std::string clip_label(double output_ms, double time_scale) {
  const double seconds = output_ms / 1000;
  char duration[32];
  // Tenths show only under ten seconds: 4200 ms is "4.2s" and 12400 ms is "12s". The scale is
  // output time per recorded time, so its inverse is the speed: 0.5 reads as 2×. It must not be
  // zero.
  std::snprintf(duration, sizeof duration, seconds < 10 ? "%.1fs" : "%.0fs", seconds);
  return std::string(duration) + "  \u23F1 " + format_trimmed(1 / time_scale) + "\u00D7";
}

std::size_t first_segment_after(const Axis& axis, double display_ms) {
  const std::size_t n = axis.segments().size();
  // Finds the first segment whose end lies after `display_ms`, reading the end as the start of the
  // next one. With ends at 100, 250 and 400, a value of 250 gives index 2, because a segment
  // ending exactly there is already out of view. Past the last end it returns the segment count.
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (axis.display_start(mid + 1) > display_ms) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

ClipLane::Wave ClipLane::attached_wave(const editor::EditorView& ed, TimelineState& st) {
  std::vector<editor::TrackKind> kinds;
  Wave w;
  // Until the counts are filled in, the audio is taken as attached. Peaks are asked for only in
  // that case, since detached audio is not drawn under the clips.
  w.gain = attached_gain(ed, st.counts && st.counts->detached_audio, kinds);
  if (w.gain) ed.actions.recorded_audio_peaks(st.recorded_peaks, kinds);
  w.peaks = st.recorded_peaks ? st.recorded_peaks->peaks : nullptr;
  w.length_ms = st.recorded_peaks ? st.recorded_peaks->length_ms : 0;
  w.shows = w.gain && *w.gain > 0 && w.peaks && !w.peaks->empty() && w.length_ms > 0;
  return w;
}

void ClipLane::paint_card(const vl_engine::TimelineSegment& seg, const Place& at) {
  // A card with 50 px or less in view keeps only its coloured body; the icon and texts would not
  // fit.
  if (!(at.vis_r - at.vis_l > 50)) return;
  const ui::Rgba text = palette.colors[5];
  widgets::paint_icon(painter, {{at.vis_l + 11, at.top + 11}, {at.vis_l + 25, at.top + 25}}, widgets::Icon::Text, text);
  paint_item_label(painter, {at.vis_l + 32, at.vis_r - 6, at.top + 18}, 12, text, "Title card");
  char d[32];
  std::snprintf(d, sizeof d, "%.1fs", (seg.output_end_ms - seg.output_start_ms) / 1000);
  paint_item_label(painter, centred_in(at.vis_l, at.vis_r, at.bottom - 18), 14, text, d);
}

void ClipLane::paint_recorded(const vl_engine::TimelineSegment& seg, const Place& at, const Wave& wave) {
  // Dividers every 120 px, from the first one in view.
  const float first = at.xs + 1.5f + 120;
  // Jumps over the dividers left of the view in whole steps, so they stay fixed to the clip while
  // it scrolls. With the clip at -1000 and the view at 0, the first would be at -878.5; eight
  // steps bring it to 81.5.
  float x = first + std::max(0.0f, std::ceil((rect.min.x - first) / 120)) * 120;
  const ui::Rgba divider = ui::scaled(palette.colors[10], 0.18f);
  for (; x < at.xe - 10 && x < rect.max.x; x += 120)
    if (x > rect.min.x) painter.line({x, at.top + 10}, {x, at.bottom - 10}, divider, 1);
  if (wave.shows && painter.paints()) {
    const ui::Rgba bar = ui::scaled(palette.colors[10], 0.7f);
    const auto count = static_cast<double>(wave.peaks->size());
    const float stop = std::min(at.xe - 5.5f, at.vis_r);
    for (float wx = std::max(at.xs + 5.5f, at.vis_l); wx < stop; wx += 2) {
      // Each bar looks up the recorded time under its x, so cuts and speed changes are followed.
      // Where no time is found, the bar is skipped.
      const auto s = vl_engine::timeline::locate(axis.segments(), x_to_time(view, axis, wx));
      if (!s) continue;
      // With 600 peaks over 60000 ms, a recorded time of 1500 ms is peak 15. The clamp below holds
      // times at or past the end on the last peak.
      const double position = std::trunc(count * *s / wave.length_ms);
      const auto index = static_cast<std::size_t>(std::clamp(position, 0.0, count - 1));
      // The bar reaches at most 11 px each way from its centre line, however far the volume raises
      // the peak.
      const float h = std::min((*wave.peaks)[index] * *wave.gain, 1.0f) * 11;
      painter.line({wx, at.bottom - 18 - h}, {wx, at.bottom - 18 + h}, bar, 1.5f);
    }
  }
  if (!(at.vis_r - at.vis_l > 60)) return;
  const ui::Rgba text = palette.colors[5];
  const std::string label = clip_label(seg.output_end_ms - seg.output_start_ms, seg.time_scale);
  // Attached audio leaves the lower part to the waveform, so one label goes at the top, even when
  // the gain is 0. Detached, the name and the duration share the height.
  if (wave.gain) {
    paint_item_label(painter, centred_in(at.vis_l, at.vis_r, at.top + 16), 14, text, label);
  } else {
    paint_item_label(painter, centred_in(at.vis_l, at.vis_r, at.top + 16), 12, palette.colors[6], "Clip");
    paint_item_label(painter, centred_in(at.vis_l, at.vis_r, at.bottom - 18), 15, text, label);
  }
}

void ClipLane::paint_marks(const editor::EditorView& ed, const vl_engine::TimelineSegment& seg, const Place& at) {
  // Segments come from the axis and slices from the project, so the index is checked before use.
  const auto& slices = ed.project().scenes.front().slices;
  const float xs = at.xs;
  // The badge spans 4 to 24 px right of the clip's start, so it is still partly in view when that
  // start is up to 12 px left of the lane.
  if (seg.slice_index < slices.size() && slices[seg.slice_index].transition && xs >= rect.min.x - 12 &&
      xs <= rect.max.x) {
    const ui::Rect badge{{xs + 4, at.top + 4}, {xs + 24, at.top + 20}};
    painter.fill_rect(badge, 2, palette.colors[1]);
    painter.stroke_rect(badge, 2, palette.colors[8], 1);
    widgets::paint_icon(painter, {{badge.min.x + 2, badge.min.y}, {badge.max.x - 2, badge.max.y}},
                        widgets::Icon::Transition, palette.colors[8]);
  }
  // Nothing is cut before the first slice, so it gets no scissors. The circle is centred 38 px
  // down with a radius of 11, and the line runs from its foot at 49 to the clip's top at 58.
  if (seg.slice_index != 0 && xs >= rect.min.x && xs <= rect.max.x) {
    const float c = rect.min.y + kChapters;
    painter.fill_circle({xs, c + 10}, 11, palette.colors[14]);
    paint_item_label(painter, {xs - 11, xs + 11, c + 10, true}, 12, palette.colors[12], "\u2702");
    painter.line({xs, c + 21}, {xs, at.top}, palette.colors[14], 1);
  }
}

void ClipLane::clip_clicks(const editor::EditorView& ed, TimelineState& st, const vl_engine::TimelineSegment& seg,
                           const ui::Response& r, std::optional<double>& seek) {
  const auto pointer = ctx.interaction().pointer();
  if (!pointer) return;
  const double t = x_to_time(view, axis, pointer->x);
  if (r.clicked) {
    if (seg.is_title_card) ed.actions.show_inspector();
    // Selection and menu use the slice index, not the segment's position in the axis, because
    // edits address the project's slices.
    select_clip_only(ed, seg.slice_index);
    seek = t;
  }
  if (r.drag_started || r.dragging) seek = t;
  if (r.secondary_clicked) {
    select_clip_only(ed, seg.slice_index);
    st.menu_time_ms = t;
    ctx.context_menu().open({"clip", std::to_string(seg.slice_index), t}, *pointer);
  }
}

void ClipLane::draw(const editor::EditorView& ed, TimelineState& st, std::optional<double>& seek) {
  const Wave wave = attached_wave(ed, st);
  const auto& segments = axis.segments();

  // Scopes the ImGui ids made from bare slice numbers below; it must be matched by the `PopID` at
  // the end.
  ImGui::PushID("clip");
  LaneHits hits(ctx.interaction(), st, widgets::id_from("clip", "lane") ^ base_id);
  // Lays out segment `i`; false once the segments start right of the view.
  const auto lay_out = [&](std::uint32_t i) {
    const auto& seg = segments[i];
    // The segments lie end to end on the axis: their edges are its prefix sums, no search.
    const float xs = x_at_display(view, axis.display_start(i)), xe = x_at_display(view, axis.display_start(i + 1));
    if (xs > rect.max.x) return false;
    const Place at{xs, xe, std::max(xs, rect.min.x), std::min(xe, rect.max.x), rect.min.y + kTop, rect.min.y + kBottom};
    // No visible width skips this segment only and goes on to the next, unlike the return above,
    // which ends the layout.
    if (!(at.vis_r - at.vis_l > 0)) return true;
    const bool selected = ed.document.selection.clip() == seg.slice_index;
    const bool card = seg.is_title_card;
    ui::Rgba color = card ? palette.colors[19] : palette.colors[selected ? 11 : 10];
    if (card && !selected) color = ui::scaled(color, 0.8f);
    paint_item_body(painter, {{xs + 1.5f, at.top}, {xe - 1.5f, at.bottom}}, color, selected);
    if (card) paint_card(seg, at);
    else paint_recorded(seg, at, wave);
    paint_marks(ed, seg, at);

    // The clip: select and seek, scrub, the menu; then the trim handles of recorded clips.
    const std::uint32_t clip_id = ImGui::GetID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(seg.slice_index)));
    const ui::Rect hit{{at.vis_l, at.top}, {at.vis_r, at.bottom}};
    clip_clicks(ed, st, seg, hits.interact(clip_id, hit, i), seek);
    // Title cards cannot be trimmed here, and a clip of 18 px or less gets no handles, which
    // leaves its whole width for clicking. Returning before the `PushID` also keeps the id stack
    // balanced.
    if (card || !(xe - xs > 18)) return true;
    // "start" and "end" are the same words for every clip, so the clip's id is pushed to tell the
    // handles apart.
    ImGui::PushID(static_cast<int>(clip_id));
    trim_handles(
        *this, hits, {xs, xe, hit, i}, [](EdgeSide edge) { return ImGui::GetID(edge == EdgeSide::Start ? "start" : "end"); },
        [&](EdgeSide edge, float grab_x) {
          ed.document.selection.item = editor::selected::Clip{seg.slice_index};
          // The trim is started with the segment's position `i`, while the selection above takes
          // the slice index; the two are not interchangeable.
          st.item_drag = begin_clip_trim(ed, i, edge, grab_x);
        });
    ImGui::PopID();
    return true;
  };
  draw_lane(hits, {static_cast<std::uint32_t>(segments.size()),
                   static_cast<std::uint32_t>(first_segment_after(axis, display_at_x(view, rect.min.x)))},
            lay_out);
  ImGui::PopID();
}

}  // namespace vorelle::timeline
