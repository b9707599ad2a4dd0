#pragma once
// The bodies of the playback engine's decode workers: the music files, the voice-over takes
// and the recorded audio, each decoded whole at 48 kHz stereo and put straight into the
// engine's shared state. They send nothing and ask for no repaint; a file that cannot be
// decoded costs one warning and stays silent.

#include "vl_playback/playback.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vl_playback {

struct DecodeEntry {
  std::string key;  // the cache key
  std::filesystem::path file;
  std::optional<std::string> filter;  // the ffmpeg audio filter, none for music
};

struct CacheDecodeJob {
  std::vector<DecodeEntry> entries;
  std::shared_ptr<PlaybackShared> state;
  std::shared_ptr<PlaybackCounters> counters;
};

struct RecordedDecodeEntry {
  std::filesystem::path file;
  double boost_db = 0;
  TrackKind kind = TrackKind::Microphone;
  std::optional<std::string> filter;
  double start_ms = 0;
};

struct RecordedDecodeJob {
  std::vector<RecordedDecodeEntry> entries;
  std::shared_ptr<PlaybackShared> state;
  std::shared_ptr<PlaybackCounters> counters;
  std::uint64_t generation = 0;  // the load it was started for
};

// Each lands in its cache right after its decode; at the end the audio version is raised and
// the pending count lowered.
void decode_music_worker(CacheDecodeJob job);
void decode_voice_overs_worker(CacheDecodeJob job);
// The whole list replaces the recorded audio at the end, only while its load is the latest.
void load_worker(RecordedDecodeJob job);

}  // namespace vl_playback
