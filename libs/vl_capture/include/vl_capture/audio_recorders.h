#pragma once
// The microphone and system-audio recorders. Each owns an AudioWriter and a stream thread
// ("vl-mic", "vl-system-audio") that builds the audio device layer's capture stream, starts it,
// reports once whether that worked and keeps the stream until the stop flag is set. The
// layer's capture thread calls the data callback, which turns each buffer into 32-bit floats
// (at most two channels), stamps it with the process time of its first frame and hands it to
// the writer.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vl_capture/audio_writer.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/recording_log.h"
#include "vl_platform/audio.h"

namespace vl_capture {

namespace audio {

namespace layer = vl_platform::audio;

// 1 for a device without channels, else at most 2.
std::uint16_t writer_channels(std::uint16_t device_channels);
// The buffer as floats: F32 unchanged, I16 x/2^15, I32 x/2^31, U16 (x-32768)/2^15.
std::vector<float> to_float(const layer::InputBuffer& buffer);
// The first two samples of every whole frame when the device has more than two channels.
std::vector<float> reduce_channels(std::vector<float> samples, std::size_t device_channels);
// The process time (ms) of the buffer's first frame: the capture instant of its last one, less
// the buffer's own length. (Not read from the clock in the callback: a thread held up between
// the stream's stamp and the callback would move the samples by as long.)
double buffer_timestamp(const layer::CallbackInfo& info, std::size_t samples, std::size_t device_channels,
                        std::uint32_t rate);

// The largest magnitude among the samples (0 for none).
float peak_level(const std::vector<float>& samples);

// The data callback of a stream: convert, reduce, stamp, send; with `level`, also the peak of
// every buffer for the recording controls' meter.
layer::DataCallback sample_callback(Sender<AudioWriter::Message> writer, std::size_t device_channels,
                                    std::uint32_t rate, std::shared_ptr<std::atomic<float>> level = nullptr);

inline constexpr std::chrono::seconds kOpenTimeout{10};

}  // namespace audio

class MicrophoneRecorder {
 public:
  // `device`: "" or "default" for the default input, else a microphone id or name. A request
  // other than "default" that fails is retried once with "default".
  [[nodiscard]] static vl::Result<MicrophoneRecorder, RecordingError> start(const std::string& device,
                                                                            RecordingLog log);
  [[nodiscard]] static vl::Result<MicrophoneRecorder, RecordingError> start(
      const std::shared_ptr<audio::layer::Host>& host, const std::string& device, RecordingLog log,
      std::chrono::milliseconds open_timeout = audio::kOpenTimeout);
  // One attempt.
  [[nodiscard]] static vl::Result<MicrophoneRecorder, RecordingError> open(
      const std::shared_ptr<audio::layer::Host>& host, const std::string& device, RecordingLog log,
      std::chrono::milliseconds open_timeout);

  MicrophoneRecorder(MicrophoneRecorder&&) noexcept = default;
  MicrophoneRecorder& operator=(MicrophoneRecorder&&) noexcept = default;
  ~MicrophoneRecorder() { stop(); }

  // Stops the stream thread, then the writer.
  void stop();

  AudioWriter& writer() { return *writer_; }
  const AudioWriter& writer() const { return *writer_; }
  const std::string& id() const { return id_; }
  const std::string& name() const { return name_; }
  std::uint32_t sample_rate() const { return rate_; }
  std::uint16_t channels() const { return channels_; }
  // The peak amplitude of the latest buffer, kept current by the capture thread.
  float input_level() const { return level_ ? level_->load(std::memory_order_relaxed) : 0.0f; }

 private:
  MicrophoneRecorder() = default;
  std::shared_ptr<std::atomic<float>> level_ = std::make_shared<std::atomic<float>>(0.0f);
  std::unique_ptr<AudioWriter> writer_;
  std::string id_, name_;
  StoppableThread stream_;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 1;
};

class SystemAudioRecorder {
 public:
  [[nodiscard]] static vl::Result<SystemAudioRecorder, RecordingError> start(RecordingLog log);
  [[nodiscard]] static vl::Result<SystemAudioRecorder, RecordingError> start(
      const std::shared_ptr<audio::layer::Host>& host, RecordingLog log,
      std::chrono::milliseconds open_timeout = audio::kOpenTimeout);

  SystemAudioRecorder() = default;
  SystemAudioRecorder(SystemAudioRecorder&&) noexcept = default;
  SystemAudioRecorder& operator=(SystemAudioRecorder&&) noexcept = default;
  ~SystemAudioRecorder() { stop(); }

  // The stream first, then the writer.
  void stop() {
    stream.stop();
    if (writer) writer->stop();
  }

  std::unique_ptr<AudioWriter> writer;
  StoppableThread stream;
};

}  // namespace vl_capture
