// PulseAudio playback: the shared simple-API loop (pulse_stream.h) writing what the callback
// fills, paced by the blocking write at the rate the server takes the samples; each buffer is
// told when it will be heard, from the server's latency.

#include <vector>

#include "pulse_stream.h"
#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {
namespace {

class PulseOutput : public Stream {
 public:
  PulseOutput(std::unique_ptr<PulseLoop> loop, std::size_t frames, const StreamConfig& config, OutputCallback data,
              ErrorCallback error)
      : buffer_(frames * config.channels), data_(std::move(data)), error_(std::move(error)), loop_(std::move(loop)) {}

  vl::Result<void, AudioError> play() override {
    return loop_->start([this](pa_simple* s) { return write(s); });
  }

 private:
  bool write(pa_simple* s) {
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    // The buffer goes after everything the server still holds of this stream: it is heard once
    // that has played. Without the server's word it is stamped as heard now.
    int err = 0;
    const pa_usec_t queued = pa_simple_get_latency(s, &err);
    const auto now = std::chrono::steady_clock::now();
    CallbackInfo info{now, now};
    if (queued != static_cast<pa_usec_t>(-1)) info.heard = now + std::chrono::microseconds(queued);
    data_(buffer_, info);
    if (pa_simple_write(s, buffer_.data(), buffer_.size() * sizeof(float), &err) < 0) {
      error_(pulse_error(err));
      return false;
    }
    return true;
  }

  std::vector<float> buffer_;
  OutputCallback data_;
  ErrorCallback error_;
  std::unique_ptr<PulseLoop> loop_;  // last: its thread ends before the rest goes
};

}  // namespace

vl::Result<std::unique_ptr<Stream>, AudioError> build_pulse_output(const std::string& sink, const StreamConfig& config,
                                                                   OutputCallback data, ErrorCallback error) {
  const std::size_t frames = pulse_buffer_frames(config);
  auto loop = PulseLoop::open(PA_STREAM_PLAYBACK, sink, config, frames);
  if (!loop) return vl::Err(loop.error());
  std::unique_ptr<Stream> out = std::make_unique<PulseOutput>(std::move(*loop), frames, config, std::move(data), std::move(error));
  return out;
}

}  // namespace vl_platform::audio::detail
