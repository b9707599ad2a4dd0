#pragma once
// Which voice-over takes the playback engine decodes: one decode per file and boost level, the
// boost written into the key ("take.wav@6.0dB") so that two levels of one file stay apart.

#include "vl_project/scene.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vl_playback {

struct VoiceOverDecodeKey {
  std::string key;
  std::string file_name;
  double boost_db = 0;  // 0..24
  friend bool operator==(const VoiceOverDecodeKey&, const VoiceOverDecodeKey&) = default;
};

struct VoiceOverDecodeFile {
  std::string key;
  std::filesystem::path path;
  std::optional<std::string> filter;  // the ffmpeg audio filter chain, none for the plain file
  friend bool operator==(const VoiceOverDecodeFile&, const VoiceOverDecodeFile&) = default;
};

// A take's boost as decoded: within 0..24 dB, 0 when not finite.
double take_boost(double boost_db);
// The key of a take's decoded audio: the file name, with "@6.0dB" after it when boosted.
std::string take_cache_key(std::string_view file_name, double boost_db);

// The takes with a file name whose key is not in `decoded`; a boost that is not finite counts
// as 0 and the boost is kept within 0..24 dB.
std::vector<VoiceOverDecodeKey> voice_over_decode_keys(const std::vector<vl_project::VoiceOver>& takes,
                                                       const std::unordered_set<std::string>& decoded);

struct VoiceOverDecodeFiles {
  std::vector<VoiceOverDecodeFile> files;
  std::vector<std::string> missing;  // the file names with no file, each once, for the editor to tell
};

// Each key's file in the package's voiceovers folder with the clean-up chain of `preset` and
// its boost; keys whose file is missing are dropped (their names in `missing`), and so are file
// names that are not one plain name (a project.json naming "../x" or an absolute path must not
// reach other files).
VoiceOverDecodeFiles voice_over_decode_files(const std::vector<VoiceOverDecodeKey>& keys,
                                             const std::filesystem::path& package, std::string_view preset);

}  // namespace vl_playback
