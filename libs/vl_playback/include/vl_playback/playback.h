#pragma once
// The editor's audio playback engine: one output stream on the default output device, a shared
// state the output callback mixes from (the recorded audio as cut, sped and boosted, the
// voice-over takes, the music parts with their fades), and caches of audio decoded up front by
// worker threads at 48 kHz stereo, so the callback only reads prepared buffers.

#include "vl_engine/audio_lanes.h"
#include "vl_engine/timeline_segments.h"
#include "vl_platform/audio.h"
#include "vl_project/project.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vl_session {
struct EditSession;
}

namespace vl_playback {

using PlaybackInstant = std::chrono::steady_clock::time_point;
using PlaybackClock = std::function<PlaybackInstant()>;

enum class TrackKind : std::uint8_t { Microphone, SystemAudio };

// One decoded file, shared read-only by the caches, the callback and the waveforms.
struct DecodedAudio {
  std::shared_ptr<const std::vector<float>> samples;  // interleaved
  std::uint32_t sample_rate = 48000;
  std::uint16_t channels = 2;
  std::size_t frames() const {
    return samples ? samples->size() / (channels ? channels : 1) : 0;
  }
};
using DecodedSource = DecodedAudio;

// A decoded file by its key; a later insert under a key replaces the earlier samples, which
// live on with whoever still holds them.
using AudioCache = std::unordered_map<std::string, std::shared_ptr<const DecodedAudio>>;

// One recording file decoded in one boost variant.
struct RecordedTrack {
  std::shared_ptr<const DecodedAudio> audio;
  double boost_db = 0;  // 0: the plain variant
  TrackKind kind = TrackKind::Microphone;
  double start_ms = 0;  // where the file begins on the recording's clock
};

// A recorded track as the waveform reads it.
struct DecodedTrack {
  std::shared_ptr<const std::vector<float>> samples;  // 48 kHz stereo
  double start_ms = 0;
  TrackKind kind = TrackKind::Microphone;
};

// One music part ready for mixing.
struct ScheduledMusic {
  std::string key;  // the music cache's file name
  double output_start_ms = 0;
  double duration_ms = 0;
  double file_offset_ms = 0;
  double fade_in_ms = 0, fade_out_ms = 0;
  float gain = 0;  // 0 when muted
};

// What the output callback, the decode workers and the interface thread share, under `mutex`.
struct PlaybackShared {
  struct Anchor {
    PlaybackInstant at;       // when the buffer the callback last filled while playing is heard
    double position_ms = 0;   // that buffer's first time
  };
  std::mutex mutex;
  std::vector<RecordedTrack> recorded;  // replaced whole by each load of the recorded audio
  std::vector<vl_engine::AudioItem> pieces;
  std::vector<vl_engine::VoiceOverSpan> voice_overs;
  std::vector<ScheduledMusic> music;
  std::optional<std::string> clip_preset;  // the microphone preset the take cache was filled with
  std::optional<Anchor> clock_anchor;      // none after a seek
  AudioCache music_cache;                  // by file name
  AudioCache clip_cache;                   // by take key (voice_over_decode.h)
  double position_ms = 0;                  // the timeline time of the next output frame
  double started_ms = 0;                   // where playing last started: the playhead shows none earlier
  double end_ms = 0;
  float output_gain = 1;  // 0 while a voice-over take records
  bool playing = false;
  std::uint64_t recorded_version = 0;  // raised whenever `recorded` changes
  // The callback's own lists of what one buffer mixes, kept to spare it allocations.
  struct MixScratch;
  std::shared_ptr<MixScratch> scratch;
};

// The counters beside the state, updated without its lock.
struct PlaybackCounters {
  std::atomic<std::uint64_t> audio_version{0};     // raised when decoded audio lands
  std::atomic<std::uint64_t> load_generation{0};   // the latest load of the recorded audio
  std::atomic<std::uint64_t> pending_decodes{0};   // decode workers still running
};

// What the engine reads of an open project.
struct RecordedFile {
  std::filesystem::path path;
  double start_ms = 0;
  TrackKind kind = TrackKind::Microphone;
  friend bool operator==(const RecordedFile&, const RecordedFile&) = default;
};
struct PlaybackInput {
  const vl_project::Project* project = nullptr;
  std::filesystem::path package;
  std::vector<vl_engine::TimelineSegment> segments;
  std::vector<RecordedFile> recorded;  // the microphone files, then the system audio files
  // A music file's path by its name; none when it resolves to no file.
  std::function<std::optional<std::filesystem::path>(std::string_view)> asset_path;
};
PlaybackInput playback_input(const vl_session::EditSession& session);
// The project and package alone: segments from the slices, no recorded audio, music only
// from the package's assets folder.
PlaybackInput playback_input(const vl_project::Project& project, const std::filesystem::path& package);

class Playback {
 public:
  Playback();
  Playback(Playback&&) noexcept;
  Playback& operator=(Playback&&) noexcept;
  ~Playback();  // stops the output, then waits for its decode workers

  // Opens the default output device of `host` (the process's default host when null), 2
  // channels at 48 kHz in 32-bit floats, and starts it. Without one the engine works silently
  // after the one warning "audio output unavailable: " with the reason. `clock` is the
  // monotonic clock the callback stamps its buffers with (steady_clock when null).
  static Playback open(std::shared_ptr<vl_platform::audio::Host> host = nullptr, PlaybackClock clock = nullptr);

  // The session that the calls naming only a project and a package read (the editor's).
  void bind(const vl_session::EditSession& session) { session_ = &session; }

  // Every audio source of the project again: the recorded audio in all its boost variants,
  // then the schedule and the takes and music not yet decoded.
  void load_project(const PlaybackInput& input);
  void load_project(const vl_session::EditSession& session);
  void load_project(const vl_project::Project& project, const std::filesystem::path& package);
  // The schedule from the edited project; decodes the files it newly names (and the recorded
  // audio again when the recording's files changed).
  void sync_timeline(const PlaybackInput& input);
  void sync_timeline(const vl_session::EditSession& session);
  void decode_music(const PlaybackInput& input);
  // The takes not yet decoded (a new take, or all of them after a preset change).
  void decode_clips(const PlaybackInput& input);
  void decode_clips(const vl_session::EditSession& session);

  // The take file names the last decode_clips found no file for.
  const std::vector<std::string>& missing_voice_overs() const { return missing_voice_overs_; }

  // A panel asks for a take or music file the engine holds no decode of (a file that appeared
  // since the last load): decodes what is missing, once per key and load.
  void ask_for(const std::string& key, const PlaybackInput& input);

  // A take's length from its decoded audio, in any boost variant; none until decoded.
  std::optional<double> clip_duration_ms(std::string_view file_name) const;

  bool has_output() const { return output_ != nullptr; }
  // The warning logged when no output could be opened.
  const std::optional<std::string>& output_warning() const { return output_warning_; }
  // Any cache or the recorded audio holds decoded audio.
  bool has_audio() const;
  std::uint64_t decoders_running() const { return counters_->pending_decodes.load(); }
  std::uint64_t audio_version() const { return counters_->audio_version.load(); }
  std::uint64_t load_generation() const { return counters_->load_generation.load(); }
  int loads() const { return loads_; }

  // The interface thread's view of the decoded audio, taken afresh when decoded audio landed.
  // The plain variant of each recorded file, for the waveform:
  const std::vector<DecodedTrack>& decoded_tracks() const;
  // Raised whenever decoded_tracks changes.
  std::uint64_t tracks_marker() const;
  // A decoded take (by its key) or music file (by its name); valid until the next call.
  const DecodedSource* decoded_source(const std::string& key) const;
  // Decoded audio landed that the view above has not taken yet.
  bool holds_unseen_audio() const { return view_.version != counters_->audio_version.load(); }
  // A recorded track decoded elsewhere joins the plain variants.
  void add_decoded_track(DecodedTrack track);

  const std::shared_ptr<PlaybackShared>& shared() const { return shared_; }
  const std::shared_ptr<PlaybackCounters>& counters() const { return counters_; }
  // Under the lock: starting seeks to `position_ms` (0 from within 1 ms of the end) and clears
  // the anchor; returns where it starts.
  double start(double position_ms);
  void stop();

  struct Playhead {
    double ms = 0;
    bool playing = false;  // false once the callback reached the end
  };
  // The playhead from the callback's stamps at `now + ahead`: the sound heard then, as far as
  // the buffers filled by `now` reach, `ahead` past them (the picture drawn now for the moment
  // it is shown). None without output or decoded audio, when the caller's own clock moves the
  // playhead.
  std::optional<Playhead> playhead(PlaybackInstant now, std::chrono::nanoseconds ahead = {}) const;

 private:
  void stop_and_join();
  void start_worker(std::function<void()> body);
  void reap_workers();
  void load_recorded(const PlaybackInput& input);
  void refresh_view() const;

  std::shared_ptr<PlaybackShared> shared_ = std::make_shared<PlaybackShared>();
  std::shared_ptr<PlaybackCounters> counters_ = std::make_shared<PlaybackCounters>();
  std::unique_ptr<vl_platform::audio::Stream> output_;
  std::optional<std::string> output_warning_;
  const vl_session::EditSession* session_ = nullptr;
  std::vector<RecordedFile> loaded_recorded_;
  std::unordered_set<std::string> asked_;  // since the last load
  std::vector<std::string> missing_voice_overs_;
  int loads_ = 0;
  struct Worker {
    std::shared_ptr<std::atomic<bool>> finished;
    std::thread thread;
  };
  std::vector<Worker> workers_;
  // The interface thread's view.
  struct View {
    std::uint64_t version = ~std::uint64_t{0};
    std::vector<DecodedTrack> tracks;
    std::uint64_t tracks_marker = 0;
    AudioCache clips, music;
    std::uint64_t recorded_version = ~std::uint64_t{0};
  };
  mutable View view_;
};

// The output callback: mixes one buffer of interleaved stereo samples at the state's position
// (a last single sample gets the left mix), stamping the anchor with `now` while playing.
void output_callback(PlaybackShared& state, std::span<float> samples, PlaybackInstant now);

}  // namespace vl_playback
