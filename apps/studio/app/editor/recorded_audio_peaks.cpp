// The waveform of the recording's own audio: 6000 peaks over the recorded tracks of the first
// asked kind among the playback engine's decoded tracks (one a recorded session, each at its
// place on the recording's clock), made once per set of decoded tracks, never per frame. While
// the engine decodes no recorded audio itself, the tracks are decoded once per opened project on
// a worker and handed to the engine's list.
#include "app/editor/editor.h"
#include "app/editor/recorded_peaks.h"
#include "vl_media/audio/peaks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <mutex>

namespace vorelle::editor {

struct RecordedAudioDecode {
  std::mutex mutex;
  bool done = false;
  std::vector<editor::DecodedTrack> tracks;
  bool handed_over = false;  // the interface thread's own: the tracks went to the engine
};

namespace {

constexpr std::size_t kPeakCount = 6000;
constexpr std::uint32_t kPeaksRate = 48000;
constexpr std::uint16_t kPeaksChannels = 2;

struct RecordedFile {
  editor::TrackKind kind;
  std::filesystem::path path;
  double start_ms;
};

void add_files(std::vector<RecordedFile>& out, editor::TrackKind kind, const std::vector<std::filesystem::path>& files,
               const std::vector<vl_session::RecordedFileSpan>& spans) {
  for (std::size_t i = 0; i < files.size(); ++i) out.push_back({kind, files[i], i < spans.size() ? spans[i].start_ms : 0});
}

void start_decode(Editor& ed) {
  auto slot = std::make_shared<RecordedAudioDecode>();
  ed.recorded_audio_decode = slot;
  std::vector<RecordedFile> files;
  const auto& media = ed.session.media;
  add_files(files, editor::TrackKind::Microphone, media.microphone_files, media.microphone_spans);
  add_files(files, editor::TrackKind::SystemAudio, media.system_audio_files, media.system_audio_spans);
  ed.recorded_audio_worker = std::jthread([slot, files = std::move(files)] {
    std::vector<editor::DecodedTrack> tracks;
    for (const auto& f : files)
      if (auto buffer = vl_media::audio::read_audio(f.path, kPeaksRate, kPeaksChannels, std::nullopt))
        tracks.push_back({buffer->samples, f.start_ms, f.kind});
    std::lock_guard lock(slot->mutex);
    slot->tracks = std::move(tracks);
    slot->done = true;
  });
}

double length_ms(const editor::DecodedTrack& t) {
  return static_cast<double>(t.samples->size() / kPeaksChannels) * 1000.0 / kPeaksRate;
}

// The peaks of every track of `kind` over the whole of their time, each track's share of the
// buckets where it lies; none when there is no such track.
std::optional<RecordedPeaks> combined_peaks(const std::vector<editor::DecodedTrack>& tracks,
                                                      editor::TrackKind kind, std::uint64_t source) {
  double end_ms = 0;
  for (const auto& t : tracks)
    if (t.kind == kind && t.samples) end_ms = std::max(end_ms, t.start_ms + length_ms(t));
  if (!(end_ms > 0)) return std::nullopt;
  std::vector<float> all(kPeakCount, 0.0f);
  for (const auto& t : tracks) {
    if (t.kind != kind || !t.samples) continue;
    const auto first = static_cast<std::size_t>(std::floor(t.start_ms / end_ms * kPeakCount));
    const auto count = static_cast<std::size_t>(std::round(length_ms(t) / end_ms * kPeakCount));
    if (first >= kPeakCount || count == 0) continue;
    const vl_media::audio::AudioBuffer buffer{t.samples, kPeaksRate, kPeaksChannels};
    const std::vector<float> own = vl_media::audio::peaks(buffer, count);
    for (std::size_t i = 0; i < own.size() && first + i < kPeakCount; ++i) all[first + i] = std::max(all[first + i], own[i]);
  }
  return RecordedPeaks{std::make_shared<const std::vector<float>>(std::move(all)),
                                 static_cast<std::uint8_t>(kind), end_ms, source};
}

// Hands the worker's tracks to the engine once they are there.
void take_decoded(Editor& ed) {
  if (!ed.recorded_audio_decode) return;
  std::vector<editor::DecodedTrack> tracks;
  {
    std::lock_guard lock(ed.recorded_audio_decode->mutex);
    if (!ed.recorded_audio_decode->done) return;
    tracks = std::move(ed.recorded_audio_decode->tracks);
    ed.recorded_audio_decode->tracks.clear();
  }
  ed.recorded_audio_decode->done = false;  // handed over: nothing more to take
  ed.recorded_audio_decode->handed_over = true;
  for (auto& t : tracks) ed.playback.add_decoded_track(std::move(t));
}

}  // namespace

void Editor::recorded_audio_peaks(std::optional<RecordedPeaks>& recorded, std::span<const editor::TrackKind> kinds) {
  if (kinds.empty()) return;
  const auto kind = static_cast<std::uint8_t>(kinds.front());
  if (!recorded_audio_decode) start_decode(*this);
  take_decoded(*this);
  const std::uint64_t source = playback.tracks_marker();
  if (recorded && recorded->source == source && recorded->kind == kind) return;
  if (auto peaks = combined_peaks(playback.decoded_tracks(), kinds.front(), source)) recorded = std::move(peaks);
}

bool Editor::recorded_audio_pending() const {
  return recorded_audio_decode && !recorded_audio_decode->handed_over;
}

}  // namespace vorelle::editor
