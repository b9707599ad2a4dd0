// The synthetic host's output: a sink that asks for one buffer per period on a fixed grid of
// the clock, as a sound card would, and drops what it gets.

#include <stop_token>
#include <thread>
#include <vector>

#include "capture_thread.h"
#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {
namespace {

// Pulls audio on its own thread from the first play() until destruction; the samples are discarded
// once the callback returns.
class SyntheticOutput : public Stream {
 public:
  SyntheticOutput(const StreamConfig& config, OutputCallback data, ErrorCallback error)
      : config_(config), data_(std::move(data)), error_(std::move(error)) {}
  ~SyntheticOutput() override {
    // The thread uses the members, so it must have ended before they go. The wait can last until
    // the next request is due.
    stop_.request_stop();
    if (thread_.joinable()) thread_.join();
  }

  vl::Result<void, AudioError> play() override {
    if (thread_.joinable()) return {};
    return start_capture_thread(thread_, [this] { run(); });
  }

 private:
  void run() {
    using clock = std::chrono::steady_clock;
    // Integer division: 44100 Hz gives 441 frames.
    const std::size_t frames = config_.buffer_frames ? config_.buffer_frames : config_.sample_rate / 100;  // 10 ms
    const auto period = std::chrono::duration<double>(double(frames) / config_.sample_rate);
    std::vector<float> buffer(frames * config_.channels);
    const auto start = clock::now();
    // Counting from 0 makes the first request come at once, where a capture must wait for a full
    // buffer: 480 frames at 48000 Hz are asked for at 0, 10 and 20 ms.
    for (std::uint64_t n = 0; !stop_.stop_requested(); ++n) {
      const auto due = start + std::chrono::duration_cast<clock::duration>(period * double(n));
      std::this_thread::sleep_until(due);
      if (stop_.stop_requested()) break;
      // Cleared before each request, so whatever the callback leaves unwritten is silence and not
      // the previous buffer's sound.
      std::fill(buffer.begin(), buffer.end(), 0.0f);
      const auto now = clock::now();
      // Both times are the actual moment of the request, which may be later than its place on the
      // grid.
      data_(buffer, CallbackInfo{now, now});
    }
  }

  StreamConfig config_;
  OutputCallback data_;
  ErrorCallback error_;
  std::stop_source stop_;
  std::thread thread_;
};

}  // namespace

vl::Result<std::unique_ptr<Stream>, AudioError> build_synthetic_output(const StreamConfig& config, OutputCallback data,
                                                                       ErrorCallback error) {
  std::unique_ptr<Stream> s = std::make_unique<SyntheticOutput>(config, std::move(data), std::move(error));
  return s;
}

}  // namespace vl_platform::audio::detail

namespace vl_platform::audio {

// The config and the device's direction are checked before a backend is chosen, so each backend
// can count on them.
vl::Result<std::unique_ptr<Stream>, AudioError> build_output_stream(Host& host, Device& device,
                                                                    const StreamConfig& config, OutputCallback data,
                                                                    ErrorCallback error) {
  if (auto ok = check_stream_config(config); !ok) return vl::Err(ok.error());
  if (device.flow() != DataFlow::Render) return vl::Err(AudioError{ErrorKind::InvalidArgument, "not an output device"});
  // Tested ahead of the host's name, so a manual output takes precedence over the clocked one. It
  // gets no error callback.
  if (auto* synthetic = dynamic_cast<SyntheticHost*>(&host); synthetic && synthetic->manual_output())
    return detail::build_manual_output(synthetic->manual_output()->shared_, config, std::move(data));
  if (host.name() == "synthetic") return detail::build_synthetic_output(config, std::move(data), std::move(error));
  // Only this backend needs the endpoint id, and a failure to read it is passed on.
  auto sink = device.endpoint_id();
  if (!sink) return vl::Err(sink.error());
  return detail::build_pulse_output(*sink, config, std::move(data), std::move(error));
}

}  // namespace vl_platform::audio
