/*
 * Builds each value list as check rows whose actions hold only values and ids and reach the
 * project through the editor view when chosen. Rows that edit the project themselves keep one
 * order: snapshot_step before the project changes, project_changed after it. The clip speed rows
 * also carry the playhead across the edit, by turning it into a recording time under the old
 * segments and mapping that time back under the new ones.
 */
#include "app/editor/item_sub_menus.h"

#include "app/editor/editor_view.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/audio_lanes.h"
#include "vl_engine/slice_edits.h"
#include "vl_project/music_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace vorelle::editor {
namespace {

// Values closer than this count as equal, so a speed of 1.2 that carries a rounding error still
// marks its row.
constexpr double kValueTolerance = 1e-6;
// Fades compare in milliseconds: 500.4 still marks the "0.5 s" row, 501 does not.
constexpr double kFadeToleranceMs = 1;

struct FadeRow {
  double ms;
  const char* label;
};
constexpr FadeRow kFadeRows[] = {{0, "Off"}, {500, "0.5 s"}, {1000, "1 s"}, {2000, "2 s"}, {3000, "3 s"}};
constexpr double kMusicVolumeRows[] = {0.05, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0};
constexpr double kVoiceOverVolumeRows[] = {0.5, 0.75, 1, 1.25, 1.5, 2};

// The comparison is strict and false for NaN, so a value that is not a number marks no row.
bool near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

std::string speed_label(double v) { return vl::shortest_number(v) + "\u00D7"; }

}  // namespace

// Searches the session's segments as they are now, so the call belongs after project_changed, with
// a source_ms taken before the edit.
void return_to_moment(const editor::EditorView& ed, double source_ms) {
  const std::optional<double> at = playhead_for(ed.session.segments, source_ms);
  if (!at) return;
  ed.playhead = *at;
  // The playback engine follows the new playhead; a running playback goes on from there.
  const auto& shared = ed.playback.shared();
  // Position and anchor change under one lock, so no other holder of the mutex sees the new
  // position with the old anchor.
  std::lock_guard lock(shared->mutex);
  shared->position_ms = *at;
  shared->clock_anchor.reset();
}

std::optional<double> playhead_for(std::span<const vl_engine::TimelineSegment> segments, double source_ms) {
  for (const auto& s : segments) {
    // The end is exclusive, so a time exactly on a cut goes to the segment that starts there. The
    // negated form also skips the segment when a bound or the time is NaN.
    if (!(s.source_start_ms <= source_ms && source_ms < s.source_end_ms)) continue;
    // time_scale is timeline time per recording time: in a segment from source 4000 placed at
    // output 1000 with scale 0.5, source 5000 gives 1000 * 0.5 + 1000 = 1500.
    const double t = (source_ms - s.source_start_ms) * s.time_scale + s.output_start_ms;
    // Inside the loop there is at least one segment, so back() exists. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(t, 0.0, std::max(0.0, segments.back().output_end_ms));
  }
  return std::nullopt;
}

std::string percent_label(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f%%", v * 100);
  return text;
}

std::vector<MenuEntry> clip_speed_menu(double speed, std::size_t index) {
  std::vector<MenuEntry> rows;
  for (const double v : kSpeedRows) {
    const bool marked = near(speed, v, kValueTolerance);
    rows.push_back(check_row(speed_label(v), marked, [marked, v, index](const editor::EditorView& ed) {
      if (marked) return;
      // Has to come before the edit: the playhead is a timeline position, and only the old
      // segments tell which recording time it stands on.
      const std::optional<double> moment = vl_engine::timeline::locate(ed.session.segments, ed.playhead);
      ed.snapshot_step();
      auto& slices = ed.project().scenes.front().slices;
      slices = vl_engine::timeline::with_slice_speed(slices, index, v);
      ed.project_changed();
      if (moment) return_to_moment(ed, *moment);
    }));
  }
  return rows;
}

std::vector<MenuEntry> audio_clip_speed_menu(double speed, const std::string& clip_id) {
  std::vector<MenuEntry> rows;
  for (const double v : kSpeedRows)
    rows.push_back(check_row(speed_label(v), near(speed, v, kValueTolerance),
                             [v, clip_id](const editor::EditorView& ed) { ed.actions.set_audio_clip_speed(clip_id, v); }));
  return rows;
}

std::vector<MenuEntry> music_fade_menu(double fade_ms, const std::string& part_id, Fade which) {
  std::vector<MenuEntry> rows;
  for (const FadeRow& row : kFadeRows) {
    rows.push_back(check_row(row.label, near(fade_ms, row.ms, kFadeToleranceMs),
                             [ms = row.ms, part_id, which](const editor::EditorView& ed) {
                               auto parts = vl_engine::lanes::music_parts(ed.project(), ed.session.segments);
                               // The part is looked up by id when the row is chosen. If it is
                               // gone, the action returns before the snapshot and leaves no empty
                               // undo step.
                               auto it = std::find_if(parts.begin(), parts.end(),
                                                      [&](const auto& p) { return p.id == part_id; });
                               if (it == parts.end()) return;
                               (which == Fade::In ? it->fade_in_ms : it->fade_out_ms) = ms;
                               // The new fade is so far only in the local list, so the snapshot
                               // still holds the old one.
                               ed.snapshot_step();
                               vl_project::tracks::write_music_clips(ed.project().scenes.front(), parts);
                               ed.project_changed();
                             }));
  }
  return rows;
}

std::vector<MenuEntry> music_volume_menu(double volume) {
  std::vector<MenuEntry> rows;
  for (const double v : kMusicVolumeRows) {
    rows.push_back(check_row(percent_label(v), near(volume, v, kValueTolerance), [v](const editor::EditorView& ed) {
      ed.snapshot_step();
      auto& audio = ed.project().config.audio;
      audio.background_audio_volume = v;
      audio.mute_background_audio = false;
      ed.project_changed();
      ed.playback.load_project(ed.project(), ed.project_dir);
    }));
  }
  return rows;
}

std::vector<MenuEntry> voice_over_volume_menu(double volume, const std::string& voice_over_id) {
  std::vector<MenuEntry> rows;
  for (const double v : kVoiceOverVolumeRows) {
    rows.push_back(check_row(percent_label(v), near(volume, v, kValueTolerance), [v, voice_over_id](const editor::EditorView& ed) {
      ed.snapshot_step();
      auto& voice_overs = ed.project().scenes.front().voice_overs;
      // Found by id at the moment of choosing, so a changed order of the voice-overs cannot direct
      // the volume to another one.
      auto it = std::find_if(voice_overs.begin(), voice_overs.end(),
                             [&](const auto& vo) { return vo.id == voice_over_id; });
      if (it != voice_overs.end()) {
        it->volume = v;
        it->is_disabled = false;
      }
      ed.project_changed();
    }));
  }
  return rows;
}

}  // namespace vorelle::editor
