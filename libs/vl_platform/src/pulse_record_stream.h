#pragma once
// A PulseAudio recording on the asynchronous API, each fragment stamped by the server's own
// timing.
//
// The simple API cannot tell when a fragment was captured: its latency leaves out a monitor's
// lead (a sink renders ahead of what it plays, and its monitor hands that over at once, so the
// latency is negative, which the simple API reports as 0), and right after a stream starts it
// counts the block an idle sink rendered ahead as waiting. Here the stream asks for timing
// updates of its own, and a fragment's first frame was captured the stream's signed latency
// before the moment it is peeked (for a monitor: when it is played). Holes the server leaves in
// the stream come out as silence of their length, so that what follows keeps its place.

#include <pulse/pulseaudio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pulse_async.h"
#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {

// The name of the thread that reads a recording (what `ps -L` shows).
inline constexpr const char* kReaderThreadName = "vl-pulse-read";

class PulseRecordStream final : public Stream {
 public:
  // Connects a corked recording of `source` in 32-bit float with `config`'s rate and channels,
  // in fragments of `frames`; play() uncorks it.
  [[nodiscard]] static vl::Result<std::unique_ptr<PulseRecordStream>, AudioError> open(
      const std::string& source, const StreamConfig& config, std::size_t frames, DataCallback data,
      ErrorCallback error);
  ~PulseRecordStream() override;
  PulseRecordStream(const PulseRecordStream&) = delete;
  PulseRecordStream& operator=(const PulseRecordStream&) = delete;

  vl::Result<void, AudioError> play() override;

 private:
  PulseRecordStream(const StreamConfig& config, DataCallback data, ErrorCallback error);
  vl::Result<void, AudioError> connect(const std::string& source, std::size_t frames);
  void on_readable();
  void on_state();
  // Why the timing is asked for: the stream starts, a reader was held up, or its reads are past
  // where the update after a stall counted to.
  enum class Refresh { Start, AfterStall, Retime };
  void refresh_timing(Refresh why);
  void deliver(const float* samples, std::size_t count, std::chrono::steady_clock::time_point first_captured,
               std::chrono::steady_clock::time_point now);
  std::chrono::steady_clock::duration frames_duration(std::size_t frames) const;

  std::uint32_t rate_;
  std::uint16_t channels_;
  DataCallback data_;
  ErrorCallback error_;
  PulseConnection pulse_;
  pa_stream* stream_ = nullptr;
  bool failed_ = false;  // the error was told; the loop's thread tells no more
  std::vector<float> silence_;
  // When the frame after the last one delivered was captured, for a fragment with no timing yet.
  std::optional<std::chrono::steady_clock::time_point> next_captured_;
  bool timing_fresh_ = false;
  // After a stall, the stream's byte index up to which fragments follow on from the last one.
  std::optional<std::int64_t> read_on_until_;
  // The write index of the last update after a stall: past it, a fresh update places fragments.
  std::optional<std::int64_t> retime_from_;
  bool refresh_after_stall_ = false;  // the update asked for follows a stall
  bool retimed_ = false;              // the next fragment is the first a fresh update places
  std::optional<std::chrono::steady_clock::time_point> last_read_;
  bool after_loss_ = false;  // the next fragment delivered comes after a loss
};

}  // namespace vl_platform::audio::detail
