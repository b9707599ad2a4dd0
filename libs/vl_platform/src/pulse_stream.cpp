#include "pulse_stream.h"

#include <pulse/error.h>

#include "capture_thread.h"

namespace vl_platform::audio::detail {

AudioError pulse_error(int code) { return {ErrorKind::BackendSpecific, pa_strerror(code)}; }

std::size_t pulse_buffer_frames(const StreamConfig& config) {
  return config.buffer_frames ? config.buffer_frames : config.sample_rate / 100;
}

vl::Result<std::unique_ptr<PulseLoop>, AudioError> PulseLoop::open(pa_stream_direction_t direction,
                                                                   const std::string& device,
                                                                   const StreamConfig& config, std::size_t frames) {
  pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, config.sample_rate, static_cast<std::uint8_t>(config.channels)};
  if (!pa_sample_spec_valid(&spec)) return vl::Err(AudioError{ErrorKind::ConfigNotSupported, ""});
  const auto bytes = static_cast<std::uint32_t>(frames * config.channels * sizeof(float));
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(-1);
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  const bool playback = direction == PA_STREAM_PLAYBACK;
  if (playback) attr.tlength = 4 * bytes;
  else attr.fragsize = bytes;
  int err = 0;
  pa_simple* s = pa_simple_new(nullptr, "vorelle", direction, device.c_str(), playback ? "playback" : "recording",
                               &spec, nullptr, &attr, &err);
  if (!s) return vl::Err(pulse_error(err));
  return std::unique_ptr<PulseLoop>(new PulseLoop(s));
}

PulseLoop::~PulseLoop() {
  stop_.request_stop();
  if (thread_.joinable()) thread_.join();
  pa_simple_free(simple_);
}

vl::Result<void, AudioError> PulseLoop::start(Step step) {
  if (thread_.joinable()) return {};
  return start_capture_thread(thread_, [this, step = std::move(step), stop = stop_.get_token()] {
    while (!stop.stop_requested())
      if (!step(simple_)) return;
  });
}

}  // namespace vl_platform::audio::detail
