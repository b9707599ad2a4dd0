#pragma once
// The editor's audio playback engine as the editor uses it: the shared state the output callback
// advances, the output stream, and the calls that load and reschedule the project's sources.
// Mixing the decoded sources into the output comes with the audio panels; until then the
// stream plays silence while the playhead advances in real time.

#include "vl_platform/audio.h"
#include "vl_project/project.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vl_session {
struct EditSession;
}

namespace vorelle::editor {

// What the output callback and the interface thread share, under `mutex`.
struct PlaybackShared {
  struct Anchor {
    std::chrono::steady_clock::time_point at;
    double position_ms = 0;
  };
  std::mutex mutex;
  double position_ms = 0;              // the timeline time the mixer plays from
  std::optional<Anchor> clock_anchor;  // stamped at each callback while playing; none after a seek
  bool playing = false;
  float output_gain = 1;  // 0 while a voice-over take records
};

enum class TrackKind : std::uint8_t { Microphone, SystemAudio };

struct DecodedTrack {
  std::shared_ptr<const std::vector<float>> samples;  // 48 kHz stereo
  double start_ms = 0;
  TrackKind kind = TrackKind::Microphone;
};

// A voice-over take or music file decoded whole, as the engine keeps it.
struct DecodedSource {
  std::shared_ptr<const std::vector<float>> samples;  // interleaved
  std::uint32_t sample_rate = 48000;
  std::uint16_t channels = 2;
};

class Playback {
 public:
  // Opens the default output device of `host` (the process's default host when null), 2
  // channels at 48 kHz in 32-bit floats, and starts it. Without one the engine works silently
  // after the one warning "audio output unavailable: " with the reason.
  static Playback open(std::shared_ptr<vl_platform::audio::Host> host = nullptr);

  // Every audio source of the project again: recorded audio, voice-over takes, music files.
  void load_project(const vl_project::Project& project, const std::filesystem::path& package);
  // The schedule from the edited project.
  void sync_timeline(const vl_session::EditSession& session);
  // Sources of the session's project not yet loaded (a new take).
  void decode_clips(const vl_session::EditSession& session);

  bool has_output() const { return output_ != nullptr; }
  // The warning logged when no output could be opened.
  const std::optional<std::string>& output_warning() const { return output_warning_; }
  bool has_audio() const { return !sources_.empty(); }
  int decoders_running() const { return 0; }  // nothing decodes in this engine yet
  const std::vector<DecodedTrack>& decoded_tracks() const { return tracks_; }
  // A recorded track decoded outside the engine joins its set (a new marker).
  void add_decoded_track(DecodedTrack track) {
    tracks_.push_back(std::move(track));
    ++tracks_marker_;
  }
  std::uint64_t tracks_marker() const { return tracks_marker_; }
  // The decoded voice-over takes, by source key (the file name, with "@6.0dB" after it when
  // boosted), and music files, by file name. Every load empties them and starts a new
  // generation.
  const DecodedSource* decoded_source(const std::string& key) const {
    const auto it = decoded_sources_.find(key);
    return it == decoded_sources_.end() ? nullptr : &it->second;
  }
  void add_decoded_source(std::string key, DecodedSource source) {
    decoded_sources_.insert_or_assign(std::move(key), std::move(source));
  }
  std::uint64_t load_generation() const { return static_cast<std::uint64_t>(loads_); }
  // How often the sources were loaded again, and the files they are.
  int loads() const { return loads_; }
  const std::vector<std::filesystem::path>& sources() const { return sources_; }

  const std::shared_ptr<PlaybackShared>& shared() const { return shared_; }
  // Under the lock: the playing flag; starting also seeks to `position_ms` and clears the anchor.
  void start(double position_ms);
  void stop();

 private:
  std::shared_ptr<PlaybackShared> shared_ = std::make_shared<PlaybackShared>();
  std::unique_ptr<vl_platform::audio::Stream> output_;
  std::optional<std::string> output_warning_;
  std::vector<std::filesystem::path> sources_;
  std::vector<DecodedTrack> tracks_;
  std::uint64_t tracks_marker_ = 0;
  std::map<std::string, DecodedSource> decoded_sources_;
  int loads_ = 0;
};

// The output callback: while playing, stamps the anchor, advances the position by the buffer's
// length and writes silence.
void advance_output(PlaybackShared& shared, std::span<float> samples, std::uint16_t channels,
                    std::uint32_t sample_rate, std::chrono::steady_clock::time_point now);

}  // namespace vorelle::editor
