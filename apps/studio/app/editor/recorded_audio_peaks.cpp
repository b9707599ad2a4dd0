// The waveform of the recording's own audio: 6000 peaks over the recorded tracks of the first
// asked kind among the playback engine's decoded tracks (one a recorded session, each at its
// place on the recording's clock), made once per set of decoded tracks, never per frame.
#include "app/editor/editor.h"
#include "app/editor/recorded_peaks.h"
#include "vl_media/audio/peaks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <mutex>

namespace vorelle::editor {

namespace {

constexpr std::size_t kPeakCount = 6000;
constexpr std::uint32_t kPeaksRate = 48000;
constexpr std::uint16_t kPeaksChannels = 2;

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

}  // namespace

void Editor::recorded_audio_peaks(std::optional<RecordedPeaks>& recorded, std::span<const editor::TrackKind> kinds) {
  if (kinds.empty()) return;
  const auto kind = static_cast<std::uint8_t>(kinds.front());
  const std::uint64_t source = playback.tracks_marker();
  if (recorded && recorded->source == source && recorded->kind == kind) return;
  if (auto peaks = combined_peaks(playback.decoded_tracks(), kinds.front(), source)) recorded = std::move(peaks);
}

bool Editor::recorded_audio_pending() const { return playback.decoders_running() != 0; }

}  // namespace vorelle::editor
