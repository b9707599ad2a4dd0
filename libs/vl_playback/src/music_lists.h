#pragma once
// What the playback engine plays and decodes of the music parts: each part's file (its own or
// the project's background audio) and gain.

#include "vl_project/config.h"
#include "vl_project/music_clips.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vl_playback {

using FadePair = std::pair<double, double>;  // fade-in, fade-out, ms

struct MusicPlaybackEntry {
  vl_project::MusicClip part;
  std::string file;
  FadePair fades;
  float gain = 0;
  friend bool operator==(const MusicPlaybackEntry&, const MusicPlaybackEntry&) = default;
};

// One entry per part that has a file (the part's own, else the background audio file). The gain
// is 0 when the part or the background audio is muted, else the part's volume, else the
// background audio volume. `fades` holds one pair per part.
std::vector<MusicPlaybackEntry> music_playback_entries(const std::vector<vl_project::MusicClip>& parts,
                                                       const std::vector<FadePair>& fades,
                                                       const vl_project::Config& config);
// The parts' files, as above, that are not in `decoded`.
std::vector<std::string> music_files_to_decode(const std::vector<vl_project::MusicClip>& parts,
                                               const vl_project::Config& config,
                                               const std::unordered_set<std::string>& decoded);

}  // namespace vl_playback
