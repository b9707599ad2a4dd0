/*
 * Builds the list of entries the audio lanes draw, voice-overs first and music parts after them,
 * and caches it in the timeline state. Times, volumes and mutes are resolved here from the scene
 * and the project's audio settings, so painting need not look them up. Rows come from
 * audio_lane_items, the same source the drags use, which keeps the two in step. The list is
 * rebuilt when the session's generation differs from the one it was made for.
 */
#include "app/editor/panels/timeline/audio_placement.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/audio_placement_of.h"
#include "app/editor/recorded_audio.h"
#include "vl_project/audio_edits.h"
#include "vl_session/assets/track_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace vorelle::timeline {

std::string voice_over_source_key(const std::string& file_name, double boost_db) {
  if (!(boost_db > 0)) return file_name;
  char db[32];
  std::snprintf(db, sizeof db, "@%.1fdB", boost_db);
  return file_name + db;
}

AudioPlacement place_audio(const editor::EditorView& ed, std::uint64_t generation) {
  AudioPlacement placed;
  placed.generation = generation;
  const vl_project::Project& project = ed.project();
  const vl_project::Scene& scene = project.scenes.front();
  const auto& segments = ed.session.segments;
  const auto& audio = project.config.audio;
  placed.detached = vl_project::tracks::read_audio_clips(scene).has_value();
  const auto kinds = editor::recorded_kinds(ed);
  if (placed.detached && !kinds.empty()) placed.clips = vl_engine::lanes::clip_audio_items(scene, kinds, audio);

  std::unordered_map<vl_engine::lanes::LaneKey, std::uint32_t, vl_engine::lanes::LaneKeyHash> rows;
  for (const auto& item : vl_engine::lanes::audio_lane_items(project, segments)) rows.emplace(item.key, item.layer);
  // An entry that audio_lane_items does not list falls back to the top row.
  const auto row_of = [&](const vl_engine::lanes::LaneKey& key) {
    const auto it = rows.find(key);
    return it == rows.end() ? 0u : it->second;
  };

  for (const auto& span : vl_engine::lanes::voice_over_spans(scene, segments)) {
    AudioLaneEntry e;
    e.key = {vl_engine::lanes::LaneKind::VoiceOver, span.id};
    e.source_key = voice_over_source_key(span.file_name, span.boost_db);
    e.file_name = span.file_name;
    e.start_ms = span.output_start_ms;
    e.end_ms = span.output_end_ms;
    e.file_offset_ms = span.file_offset_ms;
    // An estimate for use until the take is decoded: the file must reach at least as far as it is
    // played. An offset of 500 and a span from 2000 to 5000 give 3500.
    e.file_length_ms = std::max(1.0, span.file_offset_ms + (span.output_end_ms - span.output_start_ms));
    e.volume = span.volume;
    e.boost_db = span.boost_db;
    e.muted = span.disabled;
    e.row = row_of(e.key);
    placed.entries.push_back(std::move(e));
  }

  double end = vl_engine::timeline::timeline_end(segments);
  const auto parts = vl_engine::lanes::music_parts(project, segments);
  const auto fades = vl_project::tracks::music_fades(parts);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const vl_project::MusicClip& part = parts[i];
    AudioLaneEntry e;
    e.music_part = part;
    e.fades = i < fades.size() ? fades[i] : std::pair<double, double>{0, 0};
    e.key = {vl_engine::lanes::LaneKind::Music, part.id};
    e.source_key = part.file_name.value_or(audio.background_audio_file_name.value_or(""));
    e.title = vl_session::assets::track_title_of_file(e.source_key);
    e.start_ms = part.output_start_ms;
    const double own_end = part.output_start_ms + part.duration_ms;
    // A part from 8000 to 14000 on a timeline ending at 12000 shows up to 12000, while
    // `e.music_part` keeps the full 6000 ms for the fades.
    e.end_ms = std::isnan(end) ? own_end : std::min(own_end, end);
    e.file_offset_ms = part.file_offset_ms;
    // Music repeats its file, so the file's length sets no limit when the end is trimmed.
    e.file_length_ms = std::numeric_limits<double>::infinity();
    e.volume = part.volume.value_or(audio.background_audio_volume);
    e.muted = part.muted || audio.mute_background_audio;
    e.row = row_of(e.key);
    placed.entries.push_back(std::move(e));
  }
  return placed;
}

// The reference points into `st` and holds until the next rebuild. An edit shows up here only once
// the session's generation has changed.
const AudioPlacement& audio_placement(TimelineState& st, const editor::EditorView& ed) {
  const std::uint64_t generation = ed.session.generation;
  if (!st.audio || st.audio->generation != generation) st.audio = place_audio(ed, generation);
  return *st.audio;
}

}  // namespace vorelle::timeline
