#pragma once
// Background music on the output timeline, kept under "vlMusicClips" in the first scene. With
// the project's background audio set and no readable list, one clip plays over everything.

#include "vl_project/extension_list.h"
#include "vl_json/default_omission.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

struct MusicClip {
  std::string id;
  double output_start_ms = 0;
  double duration_ms = 0;     // on the output timeline
  double file_offset_ms = 0;  // where in the file it starts; file time runs at output rate
  std::uint32_t layer = 0;
  double fade_in_ms = 1000;
  double fade_out_ms = 1000;
  std::optional<std::string> file_name;  // absent: the project's background audio file
  std::optional<double> volume;          // absent: the project's background audio volume
  bool muted = false;
  friend bool operator==(const MusicClip&, const MusicClip&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::MusicClip> {
  static constexpr std::string_view name = "MusicClip";
  static constexpr std::array<std::string_view, 1> written_unless_default = {"muted"};
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::MusicClip::id),
      required("outputStartMs", &vl_project::MusicClip::output_start_ms),
      required("durationMs", &vl_project::MusicClip::duration_ms),
      defaulted("fileOffsetMs", &vl_project::MusicClip::file_offset_ms, [] { return 0.0; }),
      defaulted("layer", &vl_project::MusicClip::layer, [] { return std::uint32_t{0}; }),
      defaulted("fadeInMs", &vl_project::MusicClip::fade_in_ms, [] { return 1000.0; }),
      defaulted("fadeOutMs", &vl_project::MusicClip::fade_out_ms, [] { return 1000.0; }),
      optional("fileName", &vl_project::MusicClip::file_name).omitted_when_absent(),
      optional("volume", &vl_project::MusicClip::volume).omitted_when_absent(),
      defaulted("muted", &vl_project::MusicClip::muted, [] { return false; }),
  };
};
template <>
struct Codec<vl_project::MusicClip> : RecordCodecOmittingDefaults<vl_project::MusicClip> {};

}  // namespace vl_json

namespace vl_project::tracks {

inline constexpr ExtensionList<MusicClip, Unstored::Absent> kMusicClipList{"vlMusicClips"};

// None when there is no list or it cannot be read; an empty array is an empty list.
std::optional<std::vector<MusicClip>> read_music_clips(const Scene& scene);
vl::Result<std::optional<std::vector<MusicClip>>, vl_json::Error> read_music_clips_for_edit(const Scene& scene);
// None removes the key; an empty list is stored as [].
void write_music_clips(Scene& scene, const std::optional<std::vector<MusicClip>>& clips);

// Cuts `clip` at output time `t_ms`, which must lie at least 200 ms inside both ends: the clip
// keeps the left part with a 1000 ms fade-out, and the right part (a new id, continuing the file
// with a 1000 ms fade-in and the clip's own fade-out) is returned for the caller to insert
// directly after it.
std::optional<MusicClip> split_music_clip(MusicClip& clip, double t_ms);

}  // namespace vl_project::tracks
