#pragma once
// Detached recorded audio: clips of the microphone or system audio placed on the output
// timeline by themselves, kept under "vlAudioClips" in the first scene. No list means the
// recorded audio plays under the slices; a list (even an empty one) means it plays only through
// its clips.

#include "vl_core/at_least.h"
#include "vl_project/extension_list.h"
#include "vl_json/enum_codec.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl_project {

enum class AudioClipTrack : std::uint8_t { Microphone, SystemAudio, Count };

struct AudioClip {
  std::string id;
  AudioClipTrack track = AudioClipTrack::Microphone;
  double output_start_ms = 0;
  double source_start_ms = 0;
  double source_end_ms = 0;
  double speed = 1;
  double volume = 1;
  bool muted = false;
  std::uint32_t layer = 0;          // lane: 0 on top, higher numbers below
  std::optional<double> boost_db;  // absent: the project's microphone boost (microphone only)

  // A speed at or below 0.01 (or not a number) counts as 0.01 wherever the clip is placed or
  // cut, so a broken speed can never place a clip at infinity or before its start.
  double effective_speed() const { return vl::playable_speed(speed); }
  // max(0, sourceEnd - sourceStart) / effective_speed().
  double output_length() const;
  double output_end_ms() const { return output_start_ms + output_length(); }

  // Cuts the clip at output time `t_ms`: it keeps the left part, and the right part (a new id,
  // the same source continued) is returned. Refused (none, nothing changed) unless t lies
  // strictly more than 50 ms inside both ends.
  std::optional<AudioClip> split_at(double t_ms);

  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// What tells a detached clip from the others on the audio lanes.
inline const std::string& lane_name(const AudioClip& clip) { return clip.id; }

}  // namespace vl_project

namespace vl_json {

template <>
struct EnumSpec<vl_project::AudioClipTrack> {
  static constexpr std::array<std::string_view, 2> names = {"microphone", "systemAudio"};
};

template <>
struct RecordSpec<vl_project::AudioClip> {
  static constexpr std::string_view name = "AudioClip";
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::AudioClip::id),
      required("track", &vl_project::AudioClip::track),
      required("outputStartMs", &vl_project::AudioClip::output_start_ms),
      required("sourceStartMs", &vl_project::AudioClip::source_start_ms),
      required("sourceEndMs", &vl_project::AudioClip::source_end_ms),
      defaulted("speed", &vl_project::AudioClip::speed, [] { return 1.0; }),
      defaulted("volume", &vl_project::AudioClip::volume, [] { return 1.0; }),
      defaulted("muted", &vl_project::AudioClip::muted, [] { return false; }),
      defaulted("layer", &vl_project::AudioClip::layer, [] { return std::uint32_t{0}; }),
      optional("vlBoostDb", &vl_project::AudioClip::boost_db).omitted_when_absent(),
  };
};

}  // namespace vl_json

namespace vl_project::tracks {

inline constexpr ExtensionList<AudioClip, Unstored::Absent> kAudioClipList{"vlAudioClips"};

// None when there is no list or it cannot be read; an empty array is an empty list.
std::optional<std::vector<AudioClip>> read_audio_clips(const Scene& scene);
vl::Result<std::optional<std::vector<AudioClip>>, vl_json::Error> read_audio_clips_for_edit(const Scene& scene);
// None removes the key (the audio is linked again); an empty list is stored as [].
void write_audio_clips(Scene& scene, const std::optional<std::vector<AudioClip>>& clips);

// For each scene: its slices' source ranges in order, then its audio clips' (first scene's list
// or not, each scene's own list is visited).
std::vector<std::pair<double, double>> used_source_ranges(const std::vector<Scene>& scenes);

}  // namespace vl_project::tracks
