/*
 * Pairs each music part with the file and gain it plays with, and lists the files still to be
 * decoded. Both lists resolve the file through one helper, so they agree on it.
 */
#include "music_lists.h"

#include <algorithm>

namespace vl_playback {
namespace {

// Returns a reference into `part` or `audio`, so both must outlive its use. The result is empty
// when neither names a file.
const std::optional<std::string>& music_file(const vl_project::MusicClip& part, const vl_project::AudioConfig& audio) {
  return part.file_name ? part.file_name : audio.background_audio_file_name;
}

}  // namespace

std::vector<MusicPlaybackEntry> music_playback_entries(const std::vector<vl_project::MusicClip>& parts,
                                                       const std::vector<FadePair>& fades,
                                                       const vl_project::Config& config) {
  const auto& audio = config.audio;
  std::vector<MusicPlaybackEntry> out;
  for (std::size_t i = 0; i < std::min(parts.size(), fades.size()); ++i) {
    const auto& part = parts[i];
    const auto& file = music_file(part, audio);
    if (!file) continue;
    // Either mute wins over a volume, and the muted part still gets an entry. A part at 0.3 over a
    // background of 0.8 plays at 0.3.
    const double gain =
        part.muted || audio.mute_background_audio ? 0 : part.volume.value_or(audio.background_audio_volume);
    out.push_back({part, *file, fades[i], static_cast<float>(gain)});
  }
  return out;
}

// Parts sharing a file each add its name; decode_music drops the repeats.
std::vector<std::string> music_files_to_decode(const std::vector<vl_project::MusicClip>& parts,
                                               const vl_project::Config& config,
                                               const std::unordered_set<std::string>& decoded) {
  std::vector<std::string> out;
  for (const auto& part : parts) {
    const auto& file = music_file(part, config.audio);
    if (file && !decoded.contains(*file)) out.push_back(*file);
  }
  return out;
}

}  // namespace vl_playback
