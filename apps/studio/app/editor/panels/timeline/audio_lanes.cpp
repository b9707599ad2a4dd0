/*
 * Lays the placed voice-over and music entries out in rows, paints them, and turns pointer input
 * on them into selections, seeks, menus and drags. A frame first drops waveforms of an older load
 * generation, then takes the cached placement, then handles the entries that show. Waveforms live
 * in the timeline state across frames; a source that is still decoding leaves its entry without
 * bars and has another frame asked for. Drags are only begun here and left in the timeline state,
 * where later frames move them.
 */
#include "app/editor/panels/timeline/audio_lanes.h"

#include "app/editor/editor_view.h"
#include "app/editor/item_sub_menus.h"
#include "app/editor/missing_take.h"
#include "app/editor/panels/timeline/audio_placement_of.h"
#include "app/editor/panels/timeline/audio_rows.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/lane_gestures.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "app/editor/panels/timeline/trim_handles.h"
#include "ui/context.h"
#include "ui/cursors.h"
#include "vl_media/audio/peaks.h"
#include "vl_project/single_name.h"
#include "widgets/area.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>

namespace vorelle::timeline {
namespace {

// A waveform has this many buckets however long its file is, so a 60 s take gets one per 30 ms.
constexpr std::size_t kVoiceOverPeaks = 2000, kMusicPeaks = 4000;

// Samples are interleaved, so they are divided by the channel count: 96000 samples in 2 channels
// at 48000 Hz are 48000 frames, or 1000 ms. No samples or a zero rate give 0, which draw takes as
// nothing to paint.
double length_of(const editor::DecodedSource& s) {
  const std::size_t frames = s.samples ? s.samples->size() / std::max<std::uint16_t>(s.channels, 1) : 0;
  return s.sample_rate ? static_cast<double>(frames) * 1000.0 / s.sample_rate : 0;
}

std::vector<float> peaks_of(const editor::DecodedSource& s, std::size_t buckets) {
  return vl_media::audio::peaks(vl_media::audio::AudioBuffer{s.samples, s.sample_rate, s.channels}, buckets);
}

// The entry's waveform and its file's length, made on first sight of its source; none while
// the source is not decoded (asked for again next frame).
struct Wave {
  // Points into a cache of the timeline state, so it must not be kept past follow_load_generation;
  // null when there is no waveform.
  const std::vector<float>* peaks = nullptr;
  double length_ms = 0;
};
// Only ever sets `pending`, so one flag gathers the answer for all entries of a frame. A name or
// path that cannot be resolved leaves it alone, as waiting would not help.
Wave wave_of(const AudioLaneEntry& e, const editor::EditorView& ed, TimelineState& st, bool& pending) {
  if (e.source_key.empty()) return {};
  if (e.key.kind == vl_engine::lanes::LaneKind::VoiceOver) {
    // Takes lie in the package's "voiceovers" folder: a name never leads out of it.
    const auto file = vl_project::file_in_folder(
        ed.project_dir / "voiceovers", e.boost_db > 0 ? e.source_key.substr(0, e.source_key.rfind('@')) : e.source_key);
    if (!file) return {};
    auto it = st.voice_over_peaks.find(e.source_key);
    // Asked for even when the peaks are cached, because the voice-over cache holds no length.
    const auto* source = ed.actions.audio_source(e.source_key, *file, e.boost_db);
    if (it == st.voice_over_peaks.end()) {
      if (!source) {
        pending = true;
        return {};
      }
      it = st.voice_over_peaks.emplace(e.source_key, peaks_of(*source, kVoiceOverPeaks)).first;
    }
    // Kept at 1 ms or more because paint_wave divides by it; without the decoded source, the
    // placement's estimate is used.
    const double length = source ? std::max(1.0, length_of(*source)) : e.file_length_ms;
    return {&it->second, length};
  }
  // Unlike the voice-over cache, this one keeps the length beside the peaks, so a cached file
  // needs no decoded source.
  auto it = st.music_peaks.find(e.source_key);
  if (it == st.music_peaks.end()) {
    const auto path = ed.session.asset_path(e.source_key);
    if (!path) {
      // No such file: nothing to draw until the sources are loaded again.
      st.music_peaks.emplace(e.source_key, std::pair<std::vector<float>, double>{});
      return {};
    }
    const auto* source = ed.actions.audio_source(e.source_key, *path, 0);
    if (!source) {
      pending = true;
      return {};
    }
    it = st.music_peaks.emplace(e.source_key, std::pair{peaks_of(*source, kMusicPeaks), length_of(*source)}).first;
  }
  return {&it->second.first, it->second.second};
}

// A voice-over has an inspector block, so picking one brings it forward; music has none.
void select_entry(const editor::EditorView& ed, const AudioLaneEntry& e) {
  if (e.key.kind == vl_engine::lanes::LaneKind::VoiceOver) ed.actions.select_voice_over(e.key.id), ed.actions.show_inspector();
  else ed.actions.select_music_clip(e.key.id);
}

// The entry as the audio drags take it.
vl_engine::AudioItem lane_item(const AudioLaneEntry& e) {
  return {e.key.id, e.start_ms, e.end_ms, e.file_offset_ms, e.file_offset_ms, 1, e.volume};
}

}  // namespace

// For a voice-over, a missing file takes precedence over the muted state and the volume; music
// ignores the flag.
std::string audio_lane_label(const AudioLaneEntry& e, bool file_missing) {
  if (e.key.kind == vl_engine::lanes::LaneKind::VoiceOver) {
    if (file_missing) return "Voice-over \u00B7 file missing";
    return "Voice-over \u00B7 " + (e.muted ? std::string("muted") : editor::percent_label(e.volume));
  }
  return "Music \u00B7 " + e.title + (e.muted ? " \u00B7 muted" : " \u00B7 " + editor::percent_label(e.volume));
}

// An amplitude of 0.1 is -20 dB, so the bar is (-20 + 50) / 50 = 0.6 of `half`. The floor under
// `v` keeps the logarithm finite for silence, which then gets the shortest bar.
float db_bar(double v, float half) {
  const double level = (20 * std::log10(std::max(v, 0.000001)) + 50) / 50;
  return static_cast<float>(std::min(1.0, std::max(0.04, level))) * half;
}

// fmod keeps the sign of `p`, so negative positions are shifted up by one file length: -500 in a
// 2000 ms file becomes 1500. The length must not be zero.
double music_file_position(double p, double file_length_ms) {
  double at = std::fmod(p, file_length_ms);
  if (at < 0) at += file_length_ms;
  return at;
}

// Has to run before the frame's first wave_of. Clearing also drops the empty entries kept for
// music files that had no path, so those are looked up again.
void follow_load_generation(TimelineState& st, std::uint64_t generation) {
  if (st.peaks_generation == generation) return;
  st.voice_over_peaks.clear();
  st.music_peaks.clear();
  st.peaks_generation = generation;
}

// Needs at least one peak and a length above zero, which draw checks: with no peaks the last
// bucket would be -1. Only the part of the body in view is walked.
void AudioLanes::paint_wave(const AudioLaneEntry& e, const std::vector<float>& peaks, double file_length_ms,
                            ui::Rgba color, ui::Rect body, ui::Rect visible) {
  // The bars sit below the middle to leave room for the label: in a body 38 px high, `half` is 13
  // and the longest bar runs from 10 px below the top to 2 px above the bottom.
  const float cy = (body.min.y + body.max.y) / 2 + 4, half = (body.max.y - body.min.y) / 2 - 6;
  // A muted entry has no gain, so its bars shrink to db_bar's minimum and it shows as a thin line
  // instead of vanishing.
  const double gain = e.muted ? 0 : e.volume, n = static_cast<double>(peaks.size());
  const ui::Rgba bar = ui::scaled(color, 0.8f);
  const double part_start = e.music_part ? e.music_part->output_start_ms : 0;
  // Taken from the part's own duration, not from `e.end_ms`, which stops at the timeline's end; a
  // part cut off there must not seem to fade out early.
  const double part_end = e.music_part ? part_start + e.music_part->duration_ms : 0;
  const float stop = std::min(body.max.x - 3, visible.max.x);
  for (float x = std::max(visible.min.x, body.min.x + 3); x < stop; x += 1.5f) {
    const double t = x_to_time(view, axis, x);
    double p = t - e.start_ms + e.file_offset_ms, f = 1;
    if (e.music_part) {
      p = music_file_position(p, file_length_ms);
      const double a = e.fades.first > 0 ? std::clamp((t - part_start) / e.fades.first, 0.0, 1.0) : 1;
      const double b = e.fades.second > 0 ? std::clamp((part_end - t) / e.fades.second, 0.0, 1.0) : 1;
      // Where the two fades overlap the lower one counts, not their product. At 500 ms into a 2000
      // ms fade-in, `f` is 0.25.
      f = std::min(a, b);
    }
    // The cap is for a position at the very end of the file: of 2000 peaks, 25 % reads bucket 500,
    // but 100 % would read 2000, one past the last.
    const double bucket = std::min(std::floor(n * std::clamp(p / file_length_ms, 0.0, 1.0)), n - 1);
    // Fade and volume scale the amplitude before the change to dB, so half the volume shortens a
    // bar by about 6 dB, or 0.12 of `half`, not by half.
    const float h = db_bar(f * (peaks[static_cast<std::size_t>(bucket)] * gain), half);
    painter.line({x, cy - h}, {x, cy + h}, bar, 1.5f);
  }
}

void AudioLanes::paint_fades(const AudioLaneEntry& e, ui::Rect body) {
  if (!e.music_part) return;
  const ui::Rgba ramp = ui::scaled(palette.colors[5], 0.7f);
  const double start = e.music_part->output_start_ms, end = start + e.music_part->duration_ms;
  if (e.fades.first > 0)
    painter.line({body.min.x + 2, body.max.y - 2},
                 {std::min(time_to_x(view, axis, start + e.fades.first), body.max.x), body.min.y + 2}, ramp, 1.5f);
  // The extra millisecond keeps the ramp for a part whose end passes the timeline's end by a
  // rounding error.
  if (e.fades.second > 0 && end <= axis.output_duration_ms() + 1)
    painter.line({std::max(time_to_x(view, axis, end - e.fades.second), body.min.x), body.min.y + 2},
                 {body.max.x - 2, body.max.y - 2}, ramp, 1.5f);
}

void AudioLanes::paint_missing(ui::Rect body, ui::Rect visible, ui::Rgba color) {
  constexpr float kStripeGap = 9;
  const float top = body.min.y + 2, bottom = body.max.y - 2, h = bottom - top;
  const float from = std::max(body.min.x + 2, visible.min.x), to = std::min(body.max.x - 2, visible.max.x);
  if (!(to > from) || !(h > 0)) return;
  const ui::Rgba stripe = ui::scaled(color, 0.45f);
  // Each stripe rises one to one from its foot on the bottom edge, cut where the body shows;
  // the feet are counted from the body's start, so scrolling does not move them along it.
  const float first = body.min.x + std::ceil((from - h - body.min.x) / kStripeGap) * kStripeGap;
  for (float foot = first; foot < to; foot += kStripeGap) {
    // Cuts the stripe to the span in view. With the body starting at 0, `from` at 100 and `h` at
    // 34, the first foot is at 72, left of the view; `t0` is 28, so the stripe begins at x 100 and
    // rises to its top at 106.
    const float t0 = std::max(0.0f, from - foot), t1 = std::min(h, to - foot);
    if (t1 > t0) painter.line({foot + t0, bottom - t0}, {foot + t1, bottom - t1}, stripe, 1.5f);
  }
}

void AudioLanes::entry_clicks(const editor::EditorView& ed, TimelineState& st, const AudioLaneEntry& e,
                              const ui::Response& r, double file_length_ms, std::optional<double>& seek) {
  if (r.hovered) ui::set_cursor(ui::Cursor::Grab);
  const auto pointer = ctx.interaction().pointer();
  if (!pointer) return;
  const double t = x_to_time(view, axis, pointer->x);
  if (r.clicked || r.secondary_clicked || r.drag_started) select_entry(ed, e);
  if (r.clicked) seek = t;
  if (r.secondary_clicked) {
    st.menu_time_ms = t;
    ctx.context_menu().open({e.key.kind == vl_engine::lanes::LaneKind::VoiceOver ? "voice-over" : "music", e.key.id, t},
                            *pointer);
  }
  // Taking the drag's distance off the pointer gives the time of the press, so the entry does not
  // jump when the drag begins: pressed at 2300 on an entry starting at 2000, the offset is 300,
  // and a pointer at 5000 then asks for a start of 4700.
  if (r.drag_started)
    st.audio_item_drag = begin_audio_drag(e.key, lane_item(e), ed, AudioGesture::Move,
                                          x_to_time(view, axis, pointer->x - r.drag_delta.x) - e.start_ms, file_length_ms);
}

void AudioLanes::draw(const editor::EditorView& ed, TimelineState& st, float top, std::uint32_t rows,
                      std::optional<double>& seek) {
  // At least one row, because `rows - 1` below is unsigned and would wrap round at zero.
  rows = std::max<std::uint32_t>(rows, 1);
  follow_load_generation(st, ed.playback.load_generation());
  const AudioPlacement& placed = audio_placement(st, ed);
  bool pending = false;

  LaneHits hits(ctx.interaction(), st, widgets::id_from("audio-lanes", "lane") ^ base_id);
  const auto lay_out = [&](std::uint32_t index) {
    const AudioLaneEntry& e = placed.entries[index];
    const std::uint32_t row = std::min(e.row, rows - 1);
    const float y = top + kAudioRowPitch * static_cast<float>(row);
    const float x0 = time_to_x(view, axis, e.start_ms);
    // The 1.5 px insets leave a gap between entries that touch, and the lower bound keeps a very
    // short entry at least 2.5 px wide.
    const float left = x0 + 1.5f, right = std::max(time_to_x(view, axis, e.end_ms) - 1.5f, x0 + 4);
    const ui::Rect body{{left, y + 3}, {right, y + 41}};
    const ui::Rect visible{{std::max(left, rect.min.x), std::max(body.min.y, rect.min.y)},
                           {std::min(right, rect.max.x), std::min(body.max.y, rect.max.y)}};
    // Leaves before wave_of, so an entry out of view does not ask for its source.
    if (!(visible.width() > 0) || !(visible.height() > 0)) return;
    const bool voice = e.key.kind == vl_engine::lanes::LaneKind::VoiceOver;
    const bool missing = voice && editor::take_file_missing(ed.playback, e.file_name);
    namespace role = widgets::theme::role;
    ui::Rgba color = palette.colors[missing ? role::Danger : voice ? role::Success : role::Accent];
    if (e.muted && !missing) color = ui::scaled(color, 0.4f);
    const bool selected = voice ? ed.document.selection.voice_over() == e.key.id : ed.document.selection.music() == e.key.id;
    paint_item_body(painter, body, color, selected);

    const Wave wave = wave_of(e, ed, st, pending);
    // The drag's limit, not the waveform's: a take is bounded by its decoded length once that is
    // known, while music keeps the placement's value even after decoding.
    const double file_length = voice && wave.length_ms > 0 ? wave.length_ms : e.file_length_ms;
    if (painter.paints()) {
      if (wave.peaks && !wave.peaks->empty() && wave.length_ms > 0)
        paint_wave(e, *wave.peaks, wave.length_ms, color, body, visible);
      paint_fades(e, body);
      if (missing) paint_missing(body, visible, color);
      if (visible.width() > 90) {
        paint_item_label(painter, {visible.min.x + 10, visible.max.x - 6, body.min.y + 8}, 11, palette.colors[5],
                         audio_lane_label(e, missing));
      }
    }

    const std::uint32_t body_id = widgets::id_from(voice ? "voice-over-item" : "music-item", e.key.id) ^ base_id;
    const ui::Response r = hits.interact(body_id, visible, index);
    // Where a take lies, for what finds it on the screen (a click that selects it).
    if (voice) ed.controls["voice-over " + e.key.id] = visible;
    entry_clicks(ed, st, e, r, file_length, seek);
    trim_handles(
        *this, hits, {left, right, visible, index},
        [&](EdgeSide edge) {
          return widgets::id_from(voice ? "voice-over-trim" : "music-trim", e.key.id) ^ base_id ^
                 (edge == EdgeSide::Start ? 1u : 2u);
        },
        [&](EdgeSide edge, float) {
          select_entry(ed, e);
          st.audio_item_drag = begin_audio_drag(e.key, lane_item(e), ed,
                                                edge == EdgeSide::Start ? AudioGesture::Start : AudioGesture::End, 0,
                                                file_length);
        },
        "Drag to trim");
  };
  // While takes or music files are decoding, every entry in view asks for its waveform, so one
  // that arrives is made and the lanes paint it (the key counts the waveforms made).
  draw_lane(hits, {static_cast<std::uint32_t>(placed.entries.size()), 0, !hits.kept() || !ed.actions.audio_sources_pending()},
            lay_out);
  // Both conditions are needed: `pending` is also set for a source that never arrives, and the
  // second test ends the repaints once nothing is decoding.
  if (pending && ed.actions.audio_sources_pending()) ctx.request_repaint_after(std::chrono::milliseconds(100));
}

}  // namespace vorelle::timeline
