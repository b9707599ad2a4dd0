/*
 * Turns a project's takes into decode work in two steps: voice_over_decode_keys finds the keys not
 * decoded yet, then voice_over_decode_files resolves them to files in the package with their
 * filters. The output mix looks its takes up through the same take_cache_key, so a change to the
 * key's form reaches both sides together.
 */
#include "voice_over_decode.h"

#include "vl_core/log.h"
#include "vl_media/audio/voice_cleanup_filter.h"
#include "vl_project/single_name.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace vl_playback {

// The finite test comes first because clamp would pass NaN through; an infinite boost becomes 0,
// not 24.
double take_boost(double boost_db) { return std::isfinite(boost_db) ? std::clamp(boost_db, 0.0, 24.0) : 0.0; }

std::string take_cache_key(std::string_view file_name, double boost_db) {
  std::string key(file_name);
  // Clamping here lets callers pass a raw or an already clamped boost and get the same key: 30 and
  // 24 both give "@24.0dB".
  if (const double boost = take_boost(boost_db); boost != 0) {
    char level[32];
    std::snprintf(level, sizeof level, "@%.1fdB", boost);
    key += level;
  }
  return key;
}

std::vector<VoiceOverDecodeKey> voice_over_decode_keys(const std::vector<vl_project::VoiceOver>& takes,
                                                       const std::unordered_set<std::string>& decoded) {
  std::vector<VoiceOverDecodeKey> out;
  for (const auto& take : takes) {
    if (take.file_name.empty()) continue;
    const double boost = take_boost(take.boost_db);
    std::string key = take_cache_key(take.file_name, boost);
    if (decoded.contains(key)) continue;
    out.push_back({std::move(key), take.file_name, boost});
  }
  return out;
}

VoiceOverDecodeFiles voice_over_decode_files(const std::vector<VoiceOverDecodeKey>& keys,
                                             const std::filesystem::path& package, std::string_view preset) {
  VoiceOverDecodeFiles out;
  for (const auto& k : keys) {
    auto path = vl_project::file_in_folder(package / "voiceovers", k.file_name);
    if (!path) {
      vl::log::warn("vorelle::audio", "skipped the voice-over file \"" + k.file_name + "\": it names no file");
      continue;
    }
    // With an error code the check does not throw, so a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
      // One file boosted to two levels is two keys but one missing file.
      if (std::ranges::find(out.missing, k.file_name) == out.missing.end()) out.missing.push_back(k.file_name);
      continue;
    }
    out.files.push_back({k.key, std::move(*path), vl_media::audio::voice_cleanup_filter(preset, k.boost_db)});
  }
  return out;
}

}  // namespace vl_playback
