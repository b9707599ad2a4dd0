/*
 * Draws the audio block's row boxes, lets their background take clicks and drags, and then lays
 * out the detached recorded-audio clips on top. The boxes and the background come first in every
 * frame, so an attached or empty project still gets rows that seek and open a menu. Clips come
 * from the placement kept in the timeline state, and positions pass between time and x through the
 * lane's view and axis. Clicks answer through `seek` and the selection, while a move or trim only
 * leaves a drag record in `st.clip_audio_drag`. That record in turn makes `draw_rows` show the
 * last row as a drop zone.
 */
#include "app/editor/panels/timeline/audio_rows.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/audio_placement_of.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/trim_handles.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "app/editor/recorded_audio.h"
#include "ui/context.h"
#include "ui/cursors.h"
#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vorelle::timeline {
namespace {

// Only a Move of either kind of audio item counts; a trim stays in its row, so it must not turn
// the last row into a drop zone.
bool moving(const TimelineState& st) {
  return (st.clip_audio_drag && st.clip_audio_drag->kind == AudioGesture::Move) ||
         (st.audio_item_drag && st.audio_item_drag->kind == AudioGesture::Move);
}

// A drag record of the clip as the list holds it now; none when the clip is gone.
std::optional<AudioClipDrag> clip_drag(const editor::EditorView& ed, const std::string& id, float grab_x,
                                       AudioGesture kind) {
  // The clip is read from the project again instead of taken from the placement, so the record
  // starts from the stored values. The project must have at least one scene, because `front()` on
  // an empty list is undefined.
  const auto clips = vl_project::tracks::read_audio_clips(ed.project().scenes.front());
  if (!clips) return std::nullopt;
  const auto it = std::find_if(clips->begin(), clips->end(), [&](const auto& c) { return c.id == id; });
  if (it == clips->end()) return std::nullopt;
  return AudioClipDrag{*it, editor::Gesture(ed.project()), id, grab_x, kind};
}

}  // namespace

std::string audio_clip_label(bool muted, bool system_audio, double tempo) {
  // Muted wins over the kind, so a muted system-audio clip reads "Muted". The tolerance below
  // keeps a tempo that differs from 1 by rounding alone from showing a speed.
  std::string s = muted ? "Muted" : system_audio ? "System audio" : "Audio";
  if (std::abs(tempo - 1) > 0.000001) s += " \u00B7 " + format_trimmed(tempo) + "\u00D7";
  return s;
}

void AudioRows::draw_rows(float top, std::uint32_t rows, bool drop_zone) {
  for (std::uint32_t i = 0; i < rows; ++i) {
    // Rows repeat every 48 px and are 44 px high, which leaves a 4 px gap: the third row starts at
    // top + 96.
    const float y = top + kAudioRowPitch * static_cast<float>(i);
    const ui::Rect row{{rect.min.x + 1.5f, y}, {rect.max.x - 1.5f, y + kAudioRowHeight}};
    const float mid = y + kAudioRowHeight / 2;
    // With a single row, that row is itself the drop zone. The `continue` leaves it without an "L"
    // label.
    if (drop_zone && i == rows - 1) {
      painter.fill_rect(row, 10, ui::scaled(palette.colors[21], 0.5f));
      painter.stroke_rect(row, 10, ui::scaled(palette.colors[8], 0.5f), 1, ui::StrokeAt::Inside);
      if (painter.paints()) {
        const char* text = "Drop here for a new layer";
        const ui::Vec2 m = painter.measure_text(11, text);
        painter.text({(rect.min.x + rect.max.x) / 2 - m.x / 2, mid - m.y / 2}, 11, palette.colors[6], text);
      }
      continue;
    }
    painter.fill_rect(row, 10, palette.colors[21]);
    painter.stroke_rect(row, 10, palette.colors[4], 1, ui::StrokeAt::Inside);
    if (rows > 1 && painter.paints()) {
      const std::string label = "L" + std::to_string(i + 1);
      const ui::Vec2 m = painter.measure_text(10, label);
      painter.text({rect.max.x - 8 - m.x, mid - m.y / 2}, 10, ui::scaled(palette.colors[6], 0.7f), label);
    }
  }
}

std::uint32_t AudioRows::background(TimelineState& st, float top, std::uint32_t rows, std::optional<double>& seek) {
  // Gaps lie only between rows: three rows give 44 * 3 + 4 * 2 = 140 px, the end of the row that
  // starts at 96. `rows` must be at least 1, since `rows - 1` is unsigned and would wrap at 0.
  const float bottom = top + kAudioRowHeight * static_cast<float>(rows) + 4 * static_cast<float>(rows - 1);
  const std::uint32_t lane_id = widgets::id_from("audio-rows", "") ^ base_id;
  const ui::Response back = ctx.interaction().interact(lane_id, {{rect.min.x, std::max(top, rect.min.y)},
                                                                 {rect.max.x, std::min(bottom, rect.max.y)}});
  if (const auto pointer = ctx.interaction().pointer()) {
    const double t = x_to_time(view, axis, pointer->x);
    if (back.clicked || back.drag_started || back.dragging) seek = t;
    if (back.secondary_clicked) {
      st.menu_time_ms = t;
      ctx.context_menu().open({"audio-row", "", t}, *pointer);
    }
  }
  return lane_id;
}

// The returned pointer looks into `st.recorded_peaks`, so it holds only until that optional is
// filled again; `draw` fetches it anew each frame.
const RecordedPeaks* AudioRows::recorded_peaks(const editor::EditorView& ed, TimelineState& st) {
  std::vector<editor::TrackKind> kinds;
  for (const auto k : editor::recorded_kinds(ed))
    kinds.push_back(k == vl_project::AudioClipTrack::Microphone ? editor::TrackKind::Microphone
                                                                : editor::TrackKind::SystemAudio);
  ed.actions.recorded_audio_peaks(st.recorded_peaks, kinds);
  // Nothing else wakes an idle editor when the decode is in: look again until it is.
  if (ed.actions.recorded_audio_pending()) ctx.request_repaint_after(std::chrono::milliseconds(100));
  return st.recorded_peaks ? &*st.recorded_peaks : nullptr;
}

void AudioRows::paint_clip(const editor::EditorView& ed, const vl_engine::AudioItem& item, const RecordedPeaks* peaks,
                           ui::Rect body, float vis_l, float vis_r) {
  const bool system = item.track == vl_project::AudioClipTrack::SystemAudio;
  const ui::Rgba own = palette.colors[system ? 25 : 9];
  const ui::Rgba color = item.muted ? ui::scaled(own, 0.4f) : own;
  paint_item_body(painter, body, color, ed.document.selection.audio_clip() == item.id);

  // The peaks held are of one kind at a time, coded 0 for the microphone and 1 for system audio. A
  // clip of the other kind gets its body and label but no waveform.
  const std::uint8_t kind = system ? 1 : 0;
  if (peaks && peaks->peaks && !peaks->peaks->empty() && peaks->kind == kind && peaks->length_ms > 0 &&
      !item.muted && painter.paints()) {
    const float cy = (body.min.y + body.max.y) / 2, half = std::max((body.max.y - body.min.y) / 2 - 3, 1.0f);
    const ui::Rgba wave = ui::scaled(own, 0.75f);
    const auto& p = *peaks->peaks;
    const auto n = static_cast<double>(p.size());
    for (float x = vis_l; x < vis_r; x += 2) {
      // From x to output time, then into the recording: with an output start of 2000, tempo 1.5
      // and source start 500, the x at 3000 ms gives 1000 * 1.5 + 500 = 2000 ms. With 400 peaks
      // over 10000 ms that is bucket 80.
      const double at = (x_to_time(view, axis, x) - item.output_start_ms) * item.tempo + item.source_start_ms;
      // A time at the very end of the recording gives n, one past the last peak, so the bucket is
      // held within 0 to n - 1 before it becomes an index.
      const double bucket = std::clamp(std::floor(at / peaks->length_ms * n), 0.0, n - 1);
      const float a = std::min(static_cast<float>(item.volume) * p[static_cast<std::size_t>(bucket)], 1.0f);
      painter.line({x, cy - a * half}, {x, cy + a * half}, wave, 1.5f);
    }
  }
  // The label hangs on the visible left edge, not the clip's own, so it stays readable while a
  // long clip is scrolled partly out of view.
  if (vis_r - vis_l > 70 && painter.paints()) {
    paint_item_label(painter, {vis_l + 8, vis_r - 6, body.min.y + 9}, 10.5f, palette.colors[6],
                     audio_clip_label(item.muted, system, item.tempo));
  }
}

void AudioRows::clip_clicks(const editor::EditorView& ed, TimelineState& st, const vl_engine::AudioItem& item,
                            const ui::Response& r, std::optional<double>& seek) {
  if (r.hovered) ui::set_cursor(ui::Cursor::Grab);
  const auto pointer = ctx.interaction().pointer();
  if (!pointer) return;
  const double t = x_to_time(view, axis, pointer->x);
  // The audio clip's inspector comes forward with it, off the Agent view as well.
  if (r.clicked || r.secondary_clicked || r.drag_started) ed.actions.show_inspector();
  if (r.clicked) {
    ed.document.selection.item = editor::selected::AudioClip{item.id};
    seek = t;
  }
  // A right click or a drag adds the audio clip and leaves the video clip, zoom, mask or layer
  // item selected.
  if (r.secondary_clicked) {
    ed.document.selection.add_audio_clip(item.id);
    st.menu_time_ms = t;
    ctx.context_menu().open({"audio-clip", item.id, t}, *pointer);
  }
  if (r.drag_started) {
    ed.document.selection.add_audio_clip(item.id);
    // Taking the distance already dragged off the pointer gives the x where the press began: a
    // pointer at 205 after 5 px of drag grabs at 200. If the clip is gone from the project, no
    // drag starts.
    if (auto d = clip_drag(ed, item.id, pointer->x - r.drag_delta.x, AudioGesture::Move)) st.clip_audio_drag = std::move(d);
  }
}

void AudioRows::draw(const editor::EditorView& ed, TimelineState& st, float top, std::uint32_t rows,
                     std::optional<double>& seek) {
  // Everything below relies on one row or more: `rows - 1` is used as an index and would wrap at
  // 0.
  rows = std::max<std::uint32_t>(rows, 1);
  draw_rows(top, rows, moving(st));
  const std::uint32_t lane_id = background(st, top, rows, seek);

  const AudioPlacement& placed = audio_placement(st, ed);
  if (!placed.detached || placed.clips.empty()) return;
  const RecordedPeaks* peaks = recorded_peaks(ed, st);
  const double in_view_from = x_to_time(view, axis, rect.min.x - 2), in_view_to = x_to_time(view, axis, rect.max.x + 2);

  LaneHits hits(ctx.interaction(), st, widgets::id_from("audio-rows", "lane") ^ base_id);
  const auto lay_out = [&](std::uint32_t index) {
    const vl_engine::AudioItem& item = placed.clips[index];
    if (item.output_end_ms < in_view_from || item.output_start_ms > in_view_to) return;
    // A layer beyond the rows shown is drawn in the last one: layer 5 with 3 rows lands in row 2.
    const std::uint32_t row = std::min(item.layer, rows - 1);
    const float y = top + kAudioRowPitch * static_cast<float>(row);
    // Each side gives up 1.5 px, so clips that touch in time show a 3 px gap. A clip no wider than
    // that has no visible width left and is neither painted nor clickable.
    const float left = time_to_x(view, axis, item.output_start_ms) + 1.5f;
    const float right = time_to_x(view, axis, item.output_end_ms) - 1.5f;
    const float item_top = y + 3, item_bottom = y + 41;
    const float vis_l = std::max(left, rect.min.x), vis_r = std::min(right, rect.max.x);
    if (!(vis_r - vis_l > 0)) return;
    paint_clip(ed, item, peaks, {{left, item_top}, {right, item_bottom}}, vis_l, vis_r);

    // The id comes from the clip's own id and not its index, so a press stays with its clip when
    // the list changes order. The handles' ids derive from it with two different constants, which
    // keeps all three apart.
    const std::uint32_t clip_id = widgets::id_from("clip", item.id) ^ lane_id;
    const ui::Rect hit{{vis_l, std::max(item_top, rect.min.y)}, {vis_r, std::min(item_bottom, rect.max.y)}};
    clip_clicks(ed, st, item, hits.interact(clip_id, hit, index), seek);
    trim_handles(
        *this, hits, {left, right, hit, index},
        [&](EdgeSide edge) { return clip_id ^ (edge == EdgeSide::Start ? 0x6853u : 0x6845u); },
        [&](EdgeSide edge, float grab_x) {
          if (auto d = clip_drag(ed, item.id, grab_x, edge == EdgeSide::Start ? AudioGesture::Start : AudioGesture::End)) {
            ed.document.selection.add_audio_clip(item.id);
            st.clip_audio_drag = std::move(d);
          }
        });
  };
  draw_lane(hits, {static_cast<std::uint32_t>(placed.clips.size())}, lay_out);
}

}  // namespace vorelle::timeline
