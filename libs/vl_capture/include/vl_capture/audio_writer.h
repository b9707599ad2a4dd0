#pragma once
// The writer of one audio recorder: on the thread "vl-audio-<component>", each session's
// samples (interleaved 32-bit floats) go to an ffmpeg that writes one AAC file (mono, 48 kHz,
// 64 kbit/s, MPEG-4 audio). The file is written in fragments of half a second, each on the disk
// as it is made, so that a file cut at any moment (its ffmpeg killed or hung, the disk full)
// holds what came before in a form every MPEG-4 reader opens. A session's samples are held from its start until begin_session
// names the file's time 0 (the instant the whole recording's session begins); then the first
// chunk is placed on that time line (leading silence, or early samples dropped), and every later
// one follows on, the stamps' jitter ignored and their drift taken up by a slight stretch
// (stamp_follower.h); only after a loss, or far out of step, is a chunk placed by its stamp
// (samples lost while the reader was held up come back as silence of their length, and the
// log names the gap). The newest half second waits in
// the writer, so that at the session's end the samples captured after it are dropped (an end
// told later than that is cut off by the finish); what is missing up to the end is filled with
// silence, at most two seconds of it. A session ended without a begin starts where
// start_session was answered.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "vl_capture/command_channel.h"
#include "vl_capture/capture_process.h"
#include "vl_capture/failure_slot.h"
#include "vl_capture/locked_value.h"
#include "vl_capture/recording_log.h"

namespace vl_capture {

class AudioWriter final {
 public:
  // How long the newest samples wait before they go to the file: a fragment.
  static constexpr double kHeldBackMs = 500;

  struct StartSession {
    std::filesystem::path path;
    ReplySender<void> reply;
  };
  struct Samples {
    std::vector<float> samples;
    double timestamp_ms = 0;  // process clock: the first frame
    // Samples before these were lost (the stream says so): they go by their stamp.
    bool after_loss = false;
  };
  struct BeginSession {
    double start_ms = 0;
    ReplySender<void> reply;
  };
  struct EndSession {
    double end_ms = 0;
    ReplySender<void> reply;
  };
  struct Stop {};
  using Message = std::variant<StartSession, Samples, BeginSession, EndSession, Stop>;

  [[nodiscard]] static vl::Result<AudioWriter, RecordingError> spawn(std::uint32_t sample_rate, std::uint16_t channels,
                                                                     RecordingLog log, std::string component);
  AudioWriter(AudioWriter&&) noexcept = default;
  AudioWriter& operator=(AudioWriter&& other) noexcept;
  ~AudioWriter() { stop(); }

  [[nodiscard]] vl::Result<void, RecordingError> start_session(const std::filesystem::path& path);
  [[nodiscard]] vl::Result<void, RecordingError> begin_session(double start_ms);
  [[nodiscard]] vl::Result<void, RecordingError> end_session(double end_ms);
  // Tells the writer the end at once; waiting on the answer waits for the finished file.
  [[nodiscard]] PendingReply<void> ask_end_session(double end_ms);
  // Never blocks; dropped once the writer has ended.
  void send_samples(std::vector<float> samples, double timestamp_ms, bool after_loss = false) const;
  void stop();

  // A sending end for the capture callback.
  Sender<Message> sender() const { return messages_; }

  // Nothing while the session's ffmpeg takes the samples; once it has stopped taking them (it
  // ended by itself, or a write to it failed), why, until the next session starts. One that does
  // not run (process_liveness.h) has hung: the look ends it and names it.
  std::optional<std::string> failure() const;
  // Whether the session's ffmpeg has waited on its disk for long: the disk is not keeping up.
  bool disk_lags() const;

 private:
  AudioWriter() = default;
  Sender<Message> messages_;
  std::thread thread_;
  std::optional<Receiver<std::monostate>> ended_;  // closes as the writer's thread ends
  std::shared_ptr<FailureSlot> failure_;  // the writer's thread tells its ffmpeg's failure here
  // The session's ffmpeg's write watch, which the writer's thread sets as it starts it.
  std::shared_ptr<LockedValue<std::shared_ptr<ffmpeg::WriteWatch>>> writes_;
};

namespace audio {

// The 30 arguments of a session's ffmpeg for a raw f32le input at `rate` with `channels`.
std::vector<std::string> writer_args(std::uint32_t rate, std::uint16_t channels, const std::string& output_name);

// Where the first chunk of a session goes: `lead` frames of silence before it, or `skip`
// samples dropped from its front; nothing when it ends at or before the session start.
struct Alignment {
  std::uint64_t lead = 0;
  std::uint64_t skip = 0;
};
std::optional<Alignment> align_first_chunk(double timestamp_ms, double session_start_ms, std::size_t samples,
                                           std::uint32_t rate, std::uint16_t channels);

// Frames of silence that end a session: what is missing up to `end_ms`, at most two seconds.
std::uint64_t tail_frames(double end_ms, double session_start_ms, std::uint64_t frames_written, std::uint32_t rate);

}  // namespace audio

}  // namespace vl_capture
