#pragma once
// The one shape of a PulseAudio stream, for recording and for playback alike: a simple-API
// connection opened with the stream's format and buffer, and a thread of the stream's own that
// runs one blocking read or write after another until the stream stops or the server fails.

#include <pulse/simple.h>

#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {

AudioError pulse_error(int code);

// Frames per read or write: the configured buffer, else 10 ms.
std::size_t pulse_buffer_frames(const StreamConfig& config);

class PulseLoop {
 public:
  // One read or write on the connection; false ends the loop (after reporting the error).
  using Step = std::function<bool(pa_simple*)>;

  // Connects a stream of `direction` to `device` (a source or a sink) in 32-bit float with
  // `config`'s rate and channels; a recording asks the server for pieces of `frames`, a playback
  // keeps four of them queued.
  [[nodiscard]] static vl::Result<std::unique_ptr<PulseLoop>, AudioError> open(pa_stream_direction_t direction,
                                                                               const std::string& device,
                                                                               const StreamConfig& config,
                                                                               std::size_t frames);
  ~PulseLoop();
  PulseLoop(const PulseLoop&) = delete;
  PulseLoop& operator=(const PulseLoop&) = delete;

  // Starts the loop once; a later call does nothing.
  vl::Result<void, AudioError> start(Step step);

 private:
  explicit PulseLoop(pa_simple* s) : simple_(s) {}
  pa_simple* simple_;
  std::stop_source stop_;
  std::thread thread_;
};

}  // namespace vl_platform::audio::detail
