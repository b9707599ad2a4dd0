// The waveform of the recording's own audio: 6000 peaks over the first recorded track of the
// asked kinds among the playback engine's decoded tracks, made once per set of decoded tracks,
// never per frame. While the engine decodes no recorded audio itself, the track is decoded once
// per opened project on a worker and handed to the engine's list.
#include "app/editor/editor.h"
#include "vl_media/audio/peaks.h"

#include <algorithm>
#include <mutex>

namespace vorelle::editor {

struct RecordedAudioDecode {
  std::mutex mutex;
  bool done = false;
  std::vector<audio::DecodedTrack> tracks;
};

namespace {

constexpr std::size_t kPeakCount = 6000;
constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;

void start_decode(Editor& ed) {
  auto slot = std::make_shared<RecordedAudioDecode>();
  ed.recorded_audio_decode = slot;
  std::vector<std::pair<audio::TrackKind, std::filesystem::path>> files;
  if (!ed.session.media.microphone_files.empty())
    files.emplace_back(audio::TrackKind::Microphone, ed.session.media.microphone_files.front());
  if (!ed.session.media.system_audio_files.empty())
    files.emplace_back(audio::TrackKind::SystemAudio, ed.session.media.system_audio_files.front());
  ed.recorded_audio_worker = std::jthread([slot, files = std::move(files)] {
    std::vector<audio::DecodedTrack> tracks;
    for (const auto& [kind, path] : files)
      if (auto buffer = vl_media::audio::read_audio(path, kRate, kChannels, std::nullopt))
        tracks.push_back({buffer->samples, 0, kind});
    std::lock_guard lock(slot->mutex);
    slot->tracks = std::move(tracks);
    slot->done = true;
  });
}

// Hands the worker's tracks to the engine once they are there.
void take_decoded(Editor& ed) {
  if (!ed.recorded_audio_decode) return;
  std::vector<audio::DecodedTrack> tracks;
  {
    std::lock_guard lock(ed.recorded_audio_decode->mutex);
    if (!ed.recorded_audio_decode->done) return;
    tracks = std::move(ed.recorded_audio_decode->tracks);
    ed.recorded_audio_decode->tracks.clear();
  }
  ed.recorded_audio_decode->done = false;  // handed over: nothing more to take
  for (auto& t : tracks) ed.playback.add_decoded_track(std::move(t));
}

}  // namespace

void Editor::recorded_audio_peaks(timeline::TimelineState& state, std::span<const audio::TrackKind> kinds) {
  if (kinds.empty()) return;
  const auto kind = static_cast<std::uint8_t>(kinds.front());
  if (!recorded_audio_decode) start_decode(*this);
  take_decoded(*this);
  const std::uint64_t source = playback.tracks_marker();
  if (state.recorded_peaks && state.recorded_peaks->source == source && state.recorded_peaks->kind == kind) return;
  const auto& tracks = playback.decoded_tracks();
  const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const audio::DecodedTrack& t) {
    return t.kind == kinds.front() && t.start_ms == 0 && t.samples;
  });
  if (it == tracks.end()) return;
  const vl_media::audio::AudioBuffer buffer{it->samples, kRate, kChannels};
  const double length_ms = static_cast<double>(buffer.frame_count()) * 1000.0 / kRate;
  state.recorded_peaks = timeline::RecordedPeaks{
      std::make_shared<const std::vector<float>>(vl_media::audio::peaks(buffer, kPeakCount)), kind, length_ms, source};
}

}  // namespace vorelle::editor
