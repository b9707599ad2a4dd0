#pragma once
// What is heard on the output timeline and what the audio lanes show, derived without side
// effects: the recording's own audio cut by the slices (or its detached clips), the voice-overs
// placed through the slices, the music parts, and the lane entries of all three, each named by
// its kind and id. Audio lanes, music and lane entries always come from the project's first scene.

#include "vl_engine/timeline_segments.h"
#include "vl_project/audio_clips.h"
#include "vl_project/config.h"
#include "vl_project/music_clips.h"
#include "vl_project/project.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_engine {

// One audible piece of the recording's own audio; whoever plays it takes the recording's file
// of its track.
struct AudioItem {
  std::string id;  // of its slice, or of the stored clip
  double output_start_ms = 0;
  double output_end_ms = 0;
  double source_start_ms = 0;  // in the recording file of its track
  double source_end_ms = 0;
  double tempo = 1;  // source ms per output ms
  double volume = 1;
  double boost_db = 0;  // 0 to 24
  std::uint32_t layer = 0;  // 0 for audio cut by the slices
  vl_project::AudioClipTrack track = vl_project::AudioClipTrack::Microphone;
  bool muted = false;
  friend bool operator==(const AudioItem&, const AudioItem&) = default;
};

// One voice-over placed on the output timeline.
struct VoiceOverSpan {
  std::string id;
  std::string file_name;
  double output_start_ms = 0;
  double output_end_ms = 0;  // never past the timeline end
  double file_offset_ms = 0;
  double volume = 1;
  double boost_db = 0;
  std::uint32_t layer = 0;
  bool disabled = false;
  friend bool operator==(const VoiceOverSpan&, const VoiceOverSpan&) = default;
};

}  // namespace vl_engine

namespace vl_engine::lanes {

// What the audio lanes hold, in the order the packing places them.
enum class LaneKind : std::uint8_t { Clip, VoiceOver, Music };

// Names one lane entry: ids are unique within a kind only, so a voice-over and a detached clip
// may share one.
struct LaneKey {
  LaneKind kind = LaneKind::Clip;
  std::string id;
  friend bool operator==(const LaneKey&, const LaneKey&) = default;
};
struct LaneKeyHash {
  std::size_t operator()(const LaneKey& key) const {
    return std::hash<std::string_view>()(key.id) ^ static_cast<std::size_t>(key.kind);
  }
};

// One entry of the audio lanes: a detached clip, a voice-over span or a music part, with its
// place on the output timeline and its row.
struct LaneEntry {
  LaneKey key;
  double output_start_ms = 0;
  double length_ms = 0;  // never negative
  std::uint32_t layer = 0;
  double output_length() const { return length_ms; }
  double output_end_ms() const { return output_start_ms + length_ms; }
  friend bool operator==(const LaneEntry&, const LaneEntry&) = default;
};
inline const LaneKey& lane_name(const LaneEntry& entry) { return entry.key; }

inline constexpr double kMaxBoostDb = 24;

// The project's microphone boost in dB: missing or not finite is 0, held within 0..24.
double microphone_boost(const vl_project::AudioConfig& audio);

// The recording's audio of the listed tracks (in that order per slice; a kind listed twice
// gives two items). Without a stored vlAudioClips list the slices cut it (title cards make no
// item); with one (even empty) only its clips of a listed track play, in stored order.
std::vector<AudioItem> clip_audio_items(const vl_project::Scene& scene,
                                        std::span<const vl_project::AudioClipTrack> tracks,
                                        const vl_project::AudioConfig& audio);

// The voice-overs with a take, a positive length and a start that some recorded slice plays,
// cut at the timeline end, sorted stably by start.
std::vector<VoiceOverSpan> voice_over_spans(const vl_project::Scene& scene,
                                            std::span<const TimelineSegment> segments);

// Empty without a background audio file; else the first scene's stored music list, or one
// implicit part "music" over the whole timeline.
std::vector<vl_project::MusicClip> music_parts(const vl_project::Project& project,
                                               std::span<const TimelineSegment> segments);

// Detached clips as stored, then one entry per voice-over span, then one per music part; the
// implicit music part goes on the lowest row where it overlaps nothing.
std::vector<LaneEntry> audio_lane_items(const vl_project::Project& project, std::span<const TimelineSegment> segments);

// The rows the lanes need: the highest row + 1 (at least 1).
std::uint32_t lane_row_count(std::span<const LaneEntry> entries);

// Whether [start, end) collides with the entry; touching ends do not, and a NaN that decides
// the outcome makes them collide.
inline bool lane_ranges_overlap(double start_ms, double end_ms, double other_start_ms, double other_end_ms) {
  return !(other_start_ms >= end_ms || start_ms >= other_end_ms);
}
bool lane_overlaps(double start_ms, double end_ms, const LaneEntry& entry);

}  // namespace vl_engine::lanes
