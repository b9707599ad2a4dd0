/*
 * Works out what sounds at which output time and which lane row it occupies. Clip audio comes from
 * the scene's stored clip list or, without one, from its slices; voice-overs are mapped from
 * source time through the segments, and music is a stored list or one implied part.
 * audio_lane_items gathers stored clips, then voice-overs, then music, an order that matters
 * because implied music takes a row left free by the entries before it. No state is shared: slice
 * audio builds its own segments, while the voice-over, music and lane functions take them from the
 * caller.
 */
#include "vl_engine/audio_lanes.h"

#include "vl_core/total_order.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::lanes {
namespace {

using vl_project::AudioClip;
using vl_project::AudioClipTrack;

// An infinite or NaN boost becomes 0 rather than the maximum, and a negative one is raised to 0,
// so a boost can't attenuate.
double clamped_boost(double db) { return std::isfinite(db) ? std::clamp(db, 0.0, kMaxBoostDb) : 0.0; }

bool muted_by_config(AudioClipTrack track, const vl_project::AudioConfig& audio) {
  return track == AudioClipTrack::Microphone ? audio.mute_microphone : audio.mute_system_audio;
}

// The slice's gain of a track times the project's microphone gain.
double slice_volume(const vl_project::Slice& s, AudioClipTrack track, const vl_project::AudioConfig& audio) {
  // The project volume scales the microphone only; system audio keeps the slice's own gain.
  return track == AudioClipTrack::Microphone ? s.volume * audio.volume : s.system_audio_volume;
}

void add_slice_items(const vl_project::Scene& scene, std::span<const AudioClipTrack> tracks,
                     const vl_project::AudioConfig& audio, std::vector<AudioItem>& out) {
  const auto segments = timeline::build_segments(scene.slices);
  for (const TimelineSegment& seg : segments) {
    // A title card yields no audio items, though it still takes up its time on the timeline.
    if (seg.is_title_card) continue;
    const vl_project::Slice& s = scene.slices[seg.slice_index];
    for (AudioClipTrack track : tracks) {
      AudioItem item;
      item.id = s.id;
      item.output_start_ms = seg.output_start_ms;
      item.output_end_ms = seg.output_end_ms;
      item.source_start_ms = s.source_start_ms;
      item.source_end_ms = s.source_end_ms;
      // Tempo is the inverse of the time scale: a scale of 0.5 gives tempo 2.
      item.tempo = 1 / seg.time_scale;
      item.volume = slice_volume(s, track, audio);
      item.boost_db = track == AudioClipTrack::Microphone ? microphone_boost(audio) : 0.0;
      item.track = track;
      item.muted = muted_by_config(track, audio);
      out.push_back(std::move(item));
    }
  }
}

void add_detached_items(const std::vector<AudioClip>& clips, std::span<const AudioClipTrack> tracks,
                        const vl_project::AudioConfig& audio, std::vector<AudioItem>& out) {
  for (const AudioClip& c : clips) {
    // Clips of tracks the caller did not ask for are left out; the others keep their stored order.
    if (std::find(tracks.begin(), tracks.end(), c.track) == tracks.end()) continue;
    const bool microphone = c.track == AudioClipTrack::Microphone;
    AudioItem item;
    item.id = c.id;
    item.output_start_ms = c.output_start_ms;
    item.output_end_ms = c.output_end_ms();  // a broken speed counts as the slowest, never infinite
    item.source_start_ms = c.source_start_ms;
    item.source_end_ms = c.source_end_ms;
    item.tempo = c.effective_speed();
    item.volume = microphone ? c.volume * audio.volume : c.volume;
    // A finite boost on the clip wins for either track, even when clamping turns it into 0: a
    // stored -3 gives 0, not the project's boost. A missing or non-finite one falls back to the
    // project's microphone boost, or to 0 for system audio.
    item.boost_db = c.boost_db && std::isfinite(*c.boost_db) ? clamped_boost(*c.boost_db)
                    : microphone                             ? microphone_boost(audio)
                                                             : 0.0;
    item.layer = c.layer;
    item.track = c.track;
    // Either mute is enough; unmuting the clip does not override a muted track.
    item.muted = c.muted || muted_by_config(c.track, audio);
    out.push_back(std::move(item));
  }
}

// A negative or NaN length becomes 0, so the entry stays in the list without a length.
LaneEntry lane_entry(LaneKind kind, const std::string& id, double start_ms, double length_ms, std::uint32_t layer) {
  return LaneEntry{{kind, id}, start_ms, length_ms > 0 ? length_ms : 0, layer};
}

LaneEntry lane_entry(const AudioClip& clip) {
  return LaneEntry{{LaneKind::Clip, clip.id}, clip.output_start_ms, clip.output_length(), clip.layer};
}

// The lowest row on which no entry (but detached clips without an id) collides with [start, end).
std::uint32_t lowest_free_row(const std::vector<LaneEntry>& entries, double start_ms, double end_ms) {
  std::vector<std::uint32_t> taken;
  for (const LaneEntry& e : entries)
    if (!(e.key.kind == LaneKind::Clip && e.key.id.empty()) && lane_overlaps(start_ms, end_ms, e)) taken.push_back(e.layer);
  // Sorting lets one pass find the first gap. Rows 0, 0, 1, 3 give 2: the second 0 is below the
  // current row and changes nothing, and 3 lies above it and ends the search.
  std::sort(taken.begin(), taken.end());
  std::uint32_t row = 0;
  for (std::uint32_t layer : taken) {
    if (layer > row) break;
    if (layer == row) ++row;
  }
  return row;
}

// music_parts with the first scene's stored list already read.
std::vector<vl_project::MusicClip> music_parts_of(const vl_project::AudioConfig& audio,
                                                  std::optional<std::vector<vl_project::MusicClip>> stored,
                                                  std::span<const TimelineSegment> segments) {
  // Without a background file there is no music, even if parts are stored.
  if (!audio.background_audio_file_name) return {};
  // A stored list is used as it is, so an empty one means no music and does not bring back the
  // implied part.
  if (stored) return std::move(*stored);
  // The implied part plays the file from its beginning over the whole timeline, with one-second
  // fades at both ends.
  vl_project::MusicClip implicit;
  implicit.id = "music";
  implicit.output_start_ms = 0;
  implicit.duration_ms = timeline::timeline_end(segments);
  implicit.file_offset_ms = 0;
  implicit.fade_in_ms = 1000;
  implicit.fade_out_ms = 1000;
  implicit.layer = 0;
  return {implicit};
}

}  // namespace

double microphone_boost(const vl_project::AudioConfig& audio) {
  return audio.vl_microphone_boost_db ? clamped_boost(*audio.vl_microphone_boost_db) : 0.0;
}

bool lane_overlaps(double start_ms, double end_ms, const LaneEntry& entry) {
  return lane_ranges_overlap(start_ms, end_ms, entry.output_start_ms, entry.output_end_ms());
}

std::vector<AudioItem> clip_audio_items(const vl_project::Scene& scene, std::span<const AudioClipTrack> tracks,
                                        const vl_project::AudioConfig& audio) {
  std::vector<AudioItem> out;
  // The presence of a stored list decides, not its contents: an empty one gives no audio instead
  // of falling back to the slices.
  if (auto stored = vl_project::tracks::read_audio_clips(scene)) add_detached_items(*stored, tracks, audio, out);
  else add_slice_items(scene, tracks, audio, out);
  return out;
}

std::vector<VoiceOverSpan> voice_over_spans(const vl_project::Scene& scene, std::span<const TimelineSegment> segments) {
  std::vector<VoiceOverSpan> spans;
  if (segments.empty()) return spans;
  const double end_of_timeline = timeline::timeline_end(segments);
  for (const vl_project::VoiceOver& v : scene.voice_overs) {
    // The negated comparison also drops a NaN duration.
    if (v.file_name.empty() || !(v.voiceover_duration_ms > 0)) continue;
    // A voice-over whose source start has no output time gets no span.
    const auto start = timeline::output_time_of(segments, v.source_start_ms);
    if (!start) continue;
    // The time scale stretches the length: 4000 ms at 0.5 lasts 2000 ms. A scale that is zero,
    // negative or NaN counts as 1.
    double end = *start + v.voiceover_duration_ms * (v.time_scale > 0 ? v.time_scale : 1);
    if (!std::isnan(end_of_timeline)) end = std::min(end, end_of_timeline);
    // Nothing is left of a voice-over that starts at or after the end of the timeline.
    if (!(end > *start)) continue;
    VoiceOverSpan span;
    span.id = v.id;
    span.file_name = v.file_name;
    span.output_start_ms = *start;
    span.output_end_ms = end;
    span.file_offset_ms = v.file_offset_ms > 0 ? v.file_offset_ms : 0;
    span.volume = v.volume;
    span.boost_db = clamped_boost(v.boost_db);
    span.layer = v.layer;
    // Disabled voice-overs are still returned with this flag, so they also keep their lane entry.
    span.disabled = v.is_disabled;
    spans.push_back(std::move(span));
  }
  // The sort is stable, so voice-overs with equal starts stay in scene order.
  vl::stable_sort_by_total_order(spans, &VoiceOverSpan::output_start_ms);
  return spans;
}

std::vector<vl_project::MusicClip> music_parts(const vl_project::Project& project,
                                               std::span<const TimelineSegment> segments) {
  if (project.scenes.empty()) return {};
  return music_parts_of(project.config.audio, vl_project::tracks::read_music_clips(project.scenes.front()), segments);
}

std::vector<LaneEntry> audio_lane_items(const vl_project::Project& project, std::span<const TimelineSegment> segments) {
  if (project.scenes.empty()) return {};
  const vl_project::Scene& scene = project.scenes.front();
  std::vector<LaneEntry> entries;
  if (auto clips = vl_project::tracks::read_audio_clips(scene))
    for (const AudioClip& clip : *clips) entries.push_back(lane_entry(clip));
  for (const VoiceOverSpan& span : voice_over_spans(scene, segments))
    entries.push_back(lane_entry(LaneKind::VoiceOver, span.id, span.output_start_ms,
                                 span.output_end_ms - span.output_start_ms, span.layer));
  auto stored_music = vl_project::tracks::read_music_clips(scene);
  const bool has_stored_music = stored_music.has_value();
  for (const vl_project::MusicClip& part : music_parts_of(project.config.audio, std::move(stored_music), segments)) {
    const double start = part.output_start_ms;
    // Stored music keeps its row. The implied part has none of its own, so it is placed below
    // which no colliding clip or voice-over leaves a gap: with rows 0 and 1 taken during its time
    // it gets 2.
    const std::uint32_t layer =
        has_stored_music ? part.layer : lowest_free_row(entries, start, start + part.duration_ms);
    entries.push_back(lane_entry(LaneKind::Music, part.id, start, (start + part.duration_ms) - start, layer));
  }
  return entries;
}

// Counts rows up to the highest one used, gaps included: entries on rows 0 and 3 give 4. An empty
// list still has one row.
std::uint32_t lane_row_count(std::span<const LaneEntry> entries) {
  if (entries.empty()) return 1;
  std::uint32_t highest = 0;
  for (const LaneEntry& e : entries) highest = std::max(highest, e.layer);
  const std::uint32_t rows = highest + 1;  // wraps to 0 for the highest possible row
  return rows == 0 ? 1 : rows;
}

}  // namespace vl_engine::lanes
