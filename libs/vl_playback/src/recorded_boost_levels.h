#pragma once
// The levels at which each recorded audio file is decoded: always 0 dB, plus every boost that
// the timeline's items of the same kind ask for (levels closer than 0.05 dB share one decode).

#include "vl_engine/audio_lanes.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vl_playback {

struct RecordedSource {
  std::filesystem::path file;
  bool microphone = false;
  friend bool operator==(const RecordedSource&, const RecordedSource&) = default;
};

struct RecordedBoostLevel {
  RecordedSource source;
  std::string label;  // "voice" for the microphone, else the caller's label
  double boost_db = 0;
  friend bool operator==(const RecordedBoostLevel&, const RecordedBoostLevel&) = default;
};

std::vector<RecordedBoostLevel> recorded_boost_levels(const std::vector<RecordedSource>& sources,
                                                      const std::vector<vl_engine::AudioItem>& items,
                                                      std::string_view other_label);

}  // namespace vl_playback
