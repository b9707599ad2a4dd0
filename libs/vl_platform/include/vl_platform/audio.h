#pragma once
// The audio device layer: hosts, their devices, a device's default configuration and input
// streams that call a data callback on a capture thread of their own. An input stream built on
// an output device captures what that device plays (loopback).
//
// Two hosts exist: PulseAudio (loopback is the sink's monitor), and a synthetic host for tests
// that needs no sound hardware: its devices produce a tone in real time, with configurable
// sample formats and channel counts and injectable faults. The default host is PulseAudio,
// which lists no device while no server answers, so a recording then has no microphone and no
// system audio; only the test switch VL_AUDIO=synthetic makes it the synthetic host, so a tone
// never stands in for a user's missing microphone.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"

namespace vl_platform::audio {

enum class SampleFormat : std::uint8_t {
  I8, I16, I24, I32, I64, U8, U16, U24, U32, U64, F32, F64, DsdU8, DsdU16, DsdU32, Count
};
// "I16", "F32", ...
std::string_view format_name(SampleFormat format);
// Bytes of one sample in memory (I24/U24 are carried in 4 bytes).
std::size_t sample_bytes(SampleFormat format);

enum class ErrorKind : std::uint8_t {
  DeviceBusy, RouteChanged, DeviceNotAvailable, HostNotAvailable, InvalidArgument, PermissionDenied,
  RealtimeDenied, ResourceLimit, ConfigInvalidated, ConfigNotSupported, OperationNotSupported, Xrun,
  BackendSpecific, Other, Count
};

struct AudioError {
  ErrorKind kind = ErrorKind::Other;
  std::string message;  // empty: the kind's own text is shown
  // The message when there is one, else the kind's sentence.
  std::string text() const;
  friend bool operator==(const AudioError&, const AudioError&) = default;
};
// "The requested device is temporarily busy. ...", one sentence per kind.
std::string_view kind_text(ErrorKind kind);

enum class DataFlow : std::uint8_t { Capture, Render };

struct StreamConfig {
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 48000;
  std::uint32_t buffer_frames = 0;  // 0: the layer's default
};

struct DeviceConfig {
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 48000;
  SampleFormat format = SampleFormat::F32;
};

// One callback's interleaved samples, of the element type the stream was built with.
struct InputBuffer {
  SampleFormat format = SampleFormat::F32;
  const void* data = nullptr;
  std::size_t samples = 0;
  template <class T>
  std::span<const T> as() const {
    return {static_cast<const T*>(data), samples};
  }
};

struct CallbackInfo {
  std::chrono::steady_clock::time_point callback;  // when the callback was called
  // When the buffer's last frame was captured: its first frame is the buffer's length earlier.
  std::chrono::steady_clock::time_point capture;
  // An output buffer's: when its first frame will be heard, where the host knows how much it
  // holds queued before it (a sound server's latency); none where a buffer plays as it is asked
  // for.
  std::optional<std::chrono::steady_clock::time_point> heard = std::nullopt;
  // An input buffer's: samples before it were lost (a hole in the stream, a reader held up while
  // the server dropped what it could not keep), so it does not follow on from the one before.
  bool after_loss = false;
};

using DataCallback = std::function<void(const InputBuffer&, const CallbackInfo&)>;
using ErrorCallback = std::function<void(const AudioError&)>;

// A built stream: capturing once played; dropping it stops capture, ends the capture thread
// and releases both callbacks there.
class Stream {
 public:
  virtual ~Stream() = default;
  [[nodiscard]] virtual vl::Result<void, AudioError> play() = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  [[nodiscard]] virtual vl::Result<std::string, AudioError> name() const = 0;
  [[nodiscard]] virtual vl::Result<std::string, AudioError> endpoint_id() const = 0;
  virtual DataFlow flow() const = 0;
  // The shared-mode format of the device.
  [[nodiscard]] virtual vl::Result<DeviceConfig, AudioError> default_config() const = 0;
  [[nodiscard]] virtual vl::Result<std::unique_ptr<Stream>, AudioError> build_input_stream(
      const StreamConfig& config, SampleFormat format, DataCallback data, ErrorCallback error) = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual std::string_view name() const = 0;
  // Active devices of both directions.
  [[nodiscard]] virtual vl::Result<std::vector<std::shared_ptr<Device>>, AudioError> devices() = 0;
  virtual std::shared_ptr<Device> default_input() = 0;
  virtual std::shared_ptr<Device> default_output() = 0;
};

// The configuration checks every backend makes before it builds a stream.
[[nodiscard]] vl::Result<void, AudioError> check_stream_config(const StreamConfig& config);

// ---- the synthetic host ------------------------------------------------------------------

struct SyntheticDeviceSpec {
  std::string name;
  DataFlow flow = DataFlow::Capture;
  DeviceConfig config;
  double tone_hz = 440;        // a sine at half full scale
  double buffer_ms = 10;       // one callback per buffer, paced on the clock
  // A marked source: the tone sounds only for frames captured in [from, until), silence else.
  std::optional<std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>> tone_between;
  // A source turned up and down while it runs: the tone's amplitude (0 is silence), read at
  // each buffer; none: half full scale.
  std::shared_ptr<std::atomic<double>> amplitude;
  // Faults for tests.
  std::optional<AudioError> build_error;
  std::optional<AudioError> play_error;
  std::optional<AudioError> config_error;
  std::chrono::milliseconds build_delay{0};  // a device that is slow to open
  std::optional<AudioError> runtime_error;   // reported through the error callback once playing
};

class ManualOutput;

class SyntheticHost : public Host {
 public:
  // Without specs: "Synthetic Microphone" (48 kHz mono F32, 440 Hz) and "Synthetic Speakers"
  // (48 kHz stereo F32, 660 Hz), both default.
  SyntheticHost();
  explicit SyntheticHost(std::vector<SyntheticDeviceSpec> specs);

  std::string_view name() const override { return "synthetic"; }
  vl::Result<std::vector<std::shared_ptr<Device>>, AudioError> devices() override;
  std::shared_ptr<Device> default_input() override;
  std::shared_ptr<Device> default_output() override;

  // Streams built and not yet dropped, and streams whose capture thread is running.
  int live_streams() const { return live_->load(); }

  // Output streams of this host play into `manual` on its steps instead of in real time.
  void play_into(std::shared_ptr<ManualOutput> manual) { manual_ = std::move(manual); }
  const std::shared_ptr<ManualOutput>& manual_output() const { return manual_; }

 private:
  std::vector<std::shared_ptr<Device>> devices_;
  std::shared_ptr<ManualOutput> manual_;
  std::shared_ptr<std::atomic<int>> live_ = std::make_shared<std::atomic<int>>(0);
};

// ---- PulseAudio ---------------------------------------------------------------------------

// A host over the PulseAudio server, when one answers.
std::shared_ptr<Host> open_pulse_host();

// The process's default host: PulseAudio, or the synthetic host under VL_AUDIO=synthetic
// (read at every call, so a test can set it).
std::shared_ptr<Host> default_host();

}  // namespace vl_platform::audio

// ---- output streams -----------------------------------------------------------------------

namespace vl_platform::audio {

// Fills one buffer of interleaved 32-bit float samples to play, on the stream's own thread.
using OutputCallback = std::function<void(std::span<float> samples, const CallbackInfo& info)>;

// An output stream on a render device of `host`: PulseAudio playback on the PulseAudio host, a
// sink paced in real time on the synthetic host (what the callback writes is dropped). Played
// once built with play(); dropping it stops the thread and releases both callbacks there.
[[nodiscard]] vl::Result<std::unique_ptr<Stream>, AudioError> build_output_stream(Host& host, Device& device,
                                                                                  const StreamConfig& config,
                                                                                  OutputCallback data,
                                                                                  ErrorCallback error);

// A synthetic sink on a clock of its own that only moves when a test (or an offline render)
// steps it: each step asks the playing stream for one buffer, keeps what it played, then moves
// the clock on by the buffer's length. The clock starts at an arbitrary fixed instant; a
// stream's callbacks see it as their callback time, and whoever reads time beside them (the
// playback engine) is given `clock()`.
class ManualOutput {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // `buffer_frames`: the frames of a step when the stream's configuration leaves it to the
  // layer; `keep`: whether played samples are kept (an endless render keeps none).
  explicit ManualOutput(std::uint32_t buffer_frames = 480, bool keep = true);

  TimePoint now() const;
  std::function<TimePoint()> clock() const;
  // Moves the clock without playing.
  void advance(std::chrono::nanoseconds by);
  // Each buffer is then told it is heard this long after it is asked for, as a sound server's
  // queue holds it.
  void hold_queued(std::chrono::nanoseconds before_each_buffer);
  // Asks the playing stream for `buffers` buffers, one after another; with no stream playing
  // only the clock moves, by the default buffer's length each. Returns the frames played.
  std::size_t step(std::size_t buffers = 1);

  // Everything played so far, interleaved in the stream's channels.
  std::vector<float> played() const;
  std::uint16_t channels() const;
  void clear_played();
  bool has_stream() const;

  struct Shared;  // the clock and the stream, shared with the stream built on it

 private:
  std::shared_ptr<Shared> shared_;
  friend vl::Result<std::unique_ptr<Stream>, AudioError> build_output_stream(Host&, Device&, const StreamConfig&,
                                                                             OutputCallback, ErrorCallback);
};

namespace detail {
vl::Result<std::unique_ptr<Stream>, AudioError> build_manual_output(const std::shared_ptr<ManualOutput::Shared>& shared,
                                                                    const StreamConfig& config, OutputCallback data);
vl::Result<std::unique_ptr<Stream>, AudioError> build_synthetic_output(const StreamConfig& config, OutputCallback data,
                                                                       ErrorCallback error);
vl::Result<std::unique_ptr<Stream>, AudioError> build_pulse_output(const std::string& sink, const StreamConfig& config,
                                                                   OutputCallback data, ErrorCallback error);
}  // namespace detail

}  // namespace vl_platform::audio
