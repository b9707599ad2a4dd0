/*
 * Decodes files on worker threads and hands the results to the playback state. Music and takes
 * enter their caches one by one, while recorded audio is swapped in as one list. Decoding runs
 * outside the state's mutex, which is held only to place a result.
 */
#include "playback_decode.h"

#include "vl_core/log.h"
#include "vl_media/audio/read_audio.h"

namespace vl_playback {
namespace {

constexpr std::uint32_t kDecodeRate = 48000;
constexpr std::uint16_t kDecodeChannels = 2;

// Empty on failure, which is logged here, so callers just skip the file.
std::optional<std::shared_ptr<const DecodedAudio>> decode(const std::filesystem::path& file,
                                                          const std::optional<std::string>& filter,
                                                          std::string_view failure) {
  auto buffer = vl_media::audio::read_audio(file, kDecodeRate, kDecodeChannels, filter);
  if (!buffer) {
    vl::log::warn("vorelle::audio", std::string(failure) + " for " + file.string() + ": " + buffer.error().text());
    return std::nullopt;
  }
  return std::make_shared<const DecodedAudio>(DecodedAudio{buffer->samples, buffer->sample_rate, buffer->channels});
}

// `cache` selects which map of the shared state is filled. A failed entry leaves the map as it
// was.
void fill_cache(CacheDecodeJob& job, AudioCache PlaybackShared::*cache, std::string_view failure) {
  for (auto& entry : job.entries) {
    auto audio = decode(entry.file, entry.filter, failure);
    if (!audio) continue;
    std::shared_ptr<const DecodedAudio> replaced;  // released after the lock
    {
      std::lock_guard lock(job.state->mutex);
      auto& slot = ((*job.state).*cache)[entry.key];
      replaced = std::move(slot);
      slot = std::move(*audio);
    }
  }
  // The version rises before the pending count falls, so whoever sees the count reach zero can
  // already see the new version.
  ++job.counters->audio_version;
  --job.counters->pending_decodes;
}

}  // namespace

void decode_music_worker(CacheDecodeJob job) { fill_cache(job, &PlaybackShared::music_cache, "music decode failed"); }

void decode_voice_overs_worker(CacheDecodeJob job) {
  fill_cache(job, &PlaybackShared::clip_cache, "voice-over decode failed");
}

void load_worker(RecordedDecodeJob job) {
  std::vector<RecordedTrack> tracks;
  for (const auto& entry : job.entries)
    if (auto audio = decode(entry.file, entry.filter, "audio decode failed"))
      tracks.push_back({std::move(*audio), entry.boost_db, entry.kind, entry.start_ms});
  {
    std::lock_guard lock(job.state->mutex);
    // Compared under the lock, so the check and the swap are one step for other holders of the
    // mutex.
    if (job.counters->load_generation.load() == job.generation) {
      std::swap(job.state->recorded, tracks);  // the old list goes with `tracks`, after the lock
      ++job.state->recorded_version;
      ++job.counters->audio_version;
    }
  }
  // Frees the replaced list, or this worker's own if a newer load outdated it, before the job
  // counts as done.
  tracks.clear();
  --job.counters->pending_decodes;
}

}  // namespace vl_playback
