// The synthetic audio host: devices that need no sound hardware. A stream's capture thread
// wakes once per buffer on a fixed grid and hands the callback a sine tone in the stream's
// element type, at the amplitude its spec holds then, stamped with the instant the buffer's
// last frame "was captured".

#include <cmath>
#include <cstring>
#include <limits>
#include <stop_token>
#include <thread>

#include "capture_thread.h"
#include "vl_platform/audio.h"

namespace vl_platform::audio {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The sample v in -1..1 as the element type of `format`, written to `out`.
void put_sample(SampleFormat format, double v, unsigned char* out) {
  switch (format) {
    case SampleFormat::I16: {
      // Scaling by 32767 keeps both ends in range and the wave symmetric: 1 gives 32767, -1 gives
      // -32767, 0.5 gives 16384.
      const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
      std::memcpy(out, &s, 2);
      return;
    }
    case SampleFormat::I32: {
      // A double holds 2147483647 exactly; a float would round it up to 2147483648, which
      // overflows at v = 1.
      const auto s = static_cast<std::int32_t>(std::llround(v * 2147483647.0));
      std::memcpy(out, &s, 4);
      return;
    }
    case SampleFormat::U16: {
      // Unsigned samples rest at the midpoint: 0 gives 32768, -1 gives 1 and 1 gives 65535.
      const auto s = static_cast<std::uint16_t>(std::lround(v * 32767) + 32768);
      std::memcpy(out, &s, 2);
      return;
    }
    // The same midpoint rule in eight bits: 0 gives 128, and the ends are 1 and 255.
    case SampleFormat::U8:
      *out = static_cast<unsigned char>(std::lround(v * 127) + 128);
      return;
    case SampleFormat::I8:
      *out = static_cast<unsigned char>(static_cast<std::int8_t>(std::lround(v * 127)));
      return;
    case SampleFormat::F64: {
      std::memcpy(out, &v, 8);
      return;
    }
    case SampleFormat::F32: {
      const auto f = static_cast<float>(v);
      std::memcpy(out, &f, 4);
      return;
    }
    default:  // the other formats carry silence
      std::memset(out, 0, sample_bytes(format));
      return;
  }
}

// Runs one thread that paces itself by the clock, fills a buffer and calls back from that thread.
// The thread starts at the first play(), not at construction, and ends only with the object.
class SyntheticStream : public Stream {
 public:
  SyntheticStream(const SyntheticDeviceSpec& spec, const StreamConfig& config, SampleFormat format, DataCallback data,
                  ErrorCallback error, std::shared_ptr<std::atomic<int>> live)
      : spec_(spec), config_(config), format_(format), data_(std::move(data)), error_(std::move(error)),
        live_(std::move(live)) {
    // Counts this stream from construction, whether or not it is ever played.
    ++*live_;
  }
  ~SyntheticStream() override {
    // The stop request does not cut a sleep short, so the join can last until the next buffer is
    // due, or until a running callback returns. The callbacks are released only after it, since
    // run() uses them, and the count drops last. A callback must not destroy its own stream: the
    // thread would join itself.
    stop_.request_stop();
    if (thread_.joinable()) thread_.join();
    data_ = nullptr;
    error_ = nullptr;
    --*live_;
  }

  vl::Result<void, AudioError> play() override {
    if (spec_.play_error) return vl::Err(*spec_.play_error);
    // A second call while the thread exists succeeds without starting another.
    if (thread_.joinable()) return {};
    return start_capture_thread(thread_, [this] { run(); });
  }

 private:
  void run() {
    using clock = std::chrono::steady_clock;
    // A buffer size of 0 in the config means the spec's duration: 10 ms at 48000 Hz gives 480
    // frames. At least one frame is kept, because an empty buffer would make the period zero and
    // the loop spin.
    const std::size_t frames =
        std::max<std::size_t>(1, config_.buffer_frames ? config_.buffer_frames
                                                       : static_cast<std::size_t>(config_.sample_rate * spec_.buffer_ms / 1000));
    const auto period = std::chrono::duration<double>(double(frames) / config_.sample_rate);
    const std::size_t bytes = sample_bytes(format_);
    std::vector<unsigned char> buffer(frames * config_.channels * bytes);
    const auto start = clock::now();
    std::uint64_t frame_index = 0;
    bool reported = false;
    for (std::uint64_t n = 1; !stop_.stop_requested(); ++n) {
      // Each due time is counted from the start, not from the previous wake-up, so lateness does
      // not add up. Counting begins at 1 because a buffer is complete only when its period ends:
      // 480 frames at 48000 Hz come due at 10, 20 and 30 ms. After a slow callback, overdue
      // buffers follow without sleeping.
      const auto due = start + std::chrono::duration_cast<clock::duration>(period * double(n));
      std::this_thread::sleep_until(due);
      // A stop may have come during the sleep; the callback is then not called again.
      if (stop_.stop_requested()) break;
      // Read once per buffer, so a change is heard from the next buffer on and never splits one.
      // Relaxed order is enough, as no other data is published with the value.
      const double amplitude = spec_.amplitude ? spec_.amplitude->load(std::memory_order_relaxed) : 0.5;
      // The tone's phase turns by one step a frame: a rotation in place of a sine per sample,
      // set afresh from the frame index at each buffer so that no error builds up.
      const double step = kTwoPi * spec_.tone_hz / config_.sample_rate;
      const double turn_cos = std::cos(step), turn_sin = std::sin(step);
      double re = std::cos(step * double(frame_index)), im = std::sin(step * double(frame_index));
      // The frame index runs on across buffers, which keeps the tone's phase continuous from one
      // to the next.
      for (std::size_t f = 0; f < frames; ++f, ++frame_index) {
        bool sounding = true;
        if (spec_.tone_between) {
          const auto captured = start + std::chrono::duration_cast<clock::duration>(
                                            std::chrono::duration<double>(double(frame_index) / config_.sample_rate));
          // The window is half open and tested per frame, so the tone can begin or end inside a
          // buffer. The phase keeps turning through the silence.
          sounding = captured >= spec_.tone_between->first && captured < spec_.tone_between->second;
        }
        const double v = sounding ? amplitude * im : 0.0;
        // Every channel of a frame carries the same value, and the frames are interleaved.
        for (std::size_t c = 0; c < config_.channels; ++c)
          put_sample(format_, v, &buffer[(f * config_.channels + c) * bytes]);
        // The new cosine part is held aside because the sine part on the next line still needs the
        // old one.
        const double next_re = re * turn_cos - im * turn_sin;
        im = re * turn_sin + im * turn_cos;
        re = next_re;
      }
      const auto now = clock::now();
      const CallbackInfo info{now, due};  // the buffer's last frame was captured as it became due
      // The length passed counts samples over all channels, not frames or bytes. The next round
      // overwrites this same memory.
      data_(InputBuffer{format_, buffer.data(), frames * config_.channels}, info);
      // The configured error is reported once, after the first buffer, and the stream keeps
      // delivering.
      if (spec_.runtime_error && !reported) {
        reported = true;
        error_(*spec_.runtime_error);
      }
    }
  }

  SyntheticDeviceSpec spec_;
  StreamConfig config_;
  SampleFormat format_;
  DataCallback data_;
  ErrorCallback error_;
  // Shared ownership lets a stream lower the count even after its host and device are gone.
  std::shared_ptr<std::atomic<int>> live_;
  std::stop_source stop_;
  std::thread thread_;
};

// Answers from a spec, including the failures the spec asks for, and gives each stream its own
// copy of it.
class SyntheticDevice : public Device {
 public:
  SyntheticDevice(SyntheticDeviceSpec spec, std::shared_ptr<std::atomic<int>> live)
      : spec_(std::move(spec)), live_(std::move(live)) {}

  vl::Result<std::string, AudioError> name() const override { return spec_.name; }
  // Built from the name alone, so devices need distinct names to have distinct ids.
  vl::Result<std::string, AudioError> endpoint_id() const override { return "synthetic:" + spec_.name; }
  DataFlow flow() const override { return spec_.flow; }
  vl::Result<DeviceConfig, AudioError> default_config() const override {
    if (spec_.config_error) return vl::Err(*spec_.config_error);
    return spec_.config;
  }
  vl::Result<std::unique_ptr<Stream>, AudioError> build_input_stream(const StreamConfig& config, SampleFormat format,
                                                                     DataCallback data, ErrorCallback error) override {
    // The delay comes before every check, so a refused build takes as long as a successful one.
    if (spec_.build_delay.count() > 0) std::this_thread::sleep_for(spec_.build_delay);
    if (auto ok = check_stream_config(config); !ok) return vl::Err(ok.error());
    if (spec_.build_error) return vl::Err(*spec_.build_error);
    // A capture device accepts only the format it reports as its default; a render device is not
    // held to that.
    if (spec_.flow == DataFlow::Capture && format != spec_.config.format)
      return vl::Err(AudioError{ErrorKind::ConfigNotSupported, ""});
    std::unique_ptr<Stream> s =
        std::make_unique<SyntheticStream>(spec_, config, format, std::move(data), std::move(error), live_);
    return s;
  }

 private:
  SyntheticDeviceSpec spec_;
  std::shared_ptr<std::atomic<int>> live_;
};

std::vector<SyntheticDeviceSpec> default_specs() {
  SyntheticDeviceSpec mic;
  mic.name = "Synthetic Microphone";
  mic.config = {1, 48000, SampleFormat::F32};
  SyntheticDeviceSpec speakers;
  speakers.name = "Synthetic Speakers";
  speakers.flow = DataFlow::Render;
  speakers.config = {2, 48000, SampleFormat::F32};
  speakers.tone_hz = 660;
  return {mic, speakers};
}

}  // namespace

SyntheticHost::SyntheticHost() : SyntheticHost(default_specs()) {}

SyntheticHost::SyntheticHost(std::vector<SyntheticDeviceSpec> specs) {
  // All devices get the same counter and pass it to their streams, so it covers the whole host.
  for (auto& s : specs) devices_.push_back(std::make_shared<SyntheticDevice>(std::move(s), live_));
}

vl::Result<std::vector<std::shared_ptr<Device>>, AudioError> SyntheticHost::devices() { return devices_; }

// The first capture device in the order of the specs, or null when there is none.
std::shared_ptr<Device> SyntheticHost::default_input() {
  for (const auto& d : devices_)
    if (d->flow() == DataFlow::Capture) return d;
  return nullptr;
}

std::shared_ptr<Device> SyntheticHost::default_output() {
  for (const auto& d : devices_)
    if (d->flow() == DataFlow::Render) return d;
  return nullptr;
}

}  // namespace vl_platform::audio
