#pragma once
// What the audio block shows of the project, placed once per session generation: the detached
// recorded-audio clips of the recorded kinds, and the voice-overs and music parts with their
// rows, volumes and fades. A frame only maps them to x.

#include "vl_engine/audio_lanes.h"
#include "vl_project/music_clips.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorelle::timeline {

// A voice-over or music part as its lane draws it.
struct AudioLaneEntry {
  std::optional<vl_project::MusicClip> music_part;
  std::pair<double, double> fades{0, 0};  // in, out: what is heard, 0 at an edge touching a part
  vl_engine::lanes::LaneKey key;
  std::string source_key;  // the decoded take or music file it plays
  std::string file_name;   // a voice-over's take file
  std::string title;       // music only
  double start_ms = 0, end_ms = 0, file_offset_ms = 0;
  double file_length_ms = 0;  // a voice-over's when its take is not decoded yet; infinite for music
  double volume = 1;
  double boost_db = 0;
  bool muted = false;
  std::uint32_t row = 0;  // the lane row, before it is held within the rows shown
};

struct AudioPlacement {
  std::uint64_t generation = 0;
  bool detached = false;
  std::vector<vl_engine::AudioItem> clips;  // detached clips of the recorded kinds
  std::vector<AudioLaneEntry> entries;      // voice-overs by start, then the music parts
};

// The decoded take of a voice-over is kept under its file name, with "@6.0dB" after it when
// boosted.
std::string voice_over_source_key(const std::string& file_name, double boost_db);

}  // namespace vorelle::timeline
