// What the capture callbacks do to each buffer before the writer sees it.

#include "vl_capture/audio_recorders.h"

#include <algorithm>
#include <cmath>

#include "vl_capture/recorder_thread.h"

namespace vl_capture::audio {

// Has to agree with reduce_channels, which leaves at most two samples per frame: 6 channels give
// 2, and an unknown count of 0 gives 1.
std::uint16_t writer_channels(std::uint16_t device_channels) {
  return device_channels == 0 ? 1 : std::min<std::uint16_t>(device_channels, 2);
}

// Integer samples are scaled to -1..1, so an I16 of 16384 becomes 0.5. Floats pass unchanged and
// are not clamped.
std::vector<float> to_float(const layer::InputBuffer& buffer) {
  using F = layer::SampleFormat;
  std::vector<float> out;
  const auto convert = [&](auto samples, auto f) {
    out.reserve(samples.size());
    for (auto x : samples) out.push_back(f(x));
  };
  switch (buffer.format) {
    case F::F32: {
      auto s = buffer.as<float>();
      out.assign(s.begin(), s.end());
      break;
    }
    case F::I16:
      convert(buffer.as<std::int16_t>(), [](std::int16_t x) { return float(x) * (1.0f / 32768.0f); });
      break;
    case F::I32:
      // A float holds 24 significant bits, so the largest value rounds to exactly 1.0.
      convert(buffer.as<std::int32_t>(), [](std::int32_t x) { return float(x) * (1.0f / 2147483648.0f); });
      break;
    case F::U16:
      // Unsigned silence lies at 32768: 0 becomes -1.0 and 32768 becomes 0.
      convert(buffer.as<std::uint16_t>(), [](std::uint16_t x) { return float(int(x) - 32768) * (1.0f / 32768.0f); });
      break;
    default:
      break;  // the stream thread builds no stream of another format
  }
  return out;
}

// Keeps the first two channels of each frame without mixing in the others: 12 samples of 6
// channels leave those at 0, 1, 6 and 7. An incomplete last frame is dropped.
std::vector<float> reduce_channels(std::vector<float> samples, std::size_t device_channels) {
  if (device_channels <= 2) return samples;
  std::vector<float> out;
  const std::size_t frames = samples.size() / device_channels;
  out.reserve(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    out.push_back(samples[f * device_channels]);
    out.push_back(samples[f * device_channels + 1]);
  }
  return out;
}

// Gives the time of the buffer's first sample in ms since process_start, counting its length back
// from the capture time: 960 stereo samples at 48000 are 480 frames, so 10 ms earlier.
double buffer_timestamp(const layer::CallbackInfo& info, std::size_t samples, std::size_t device_channels,
                        std::uint32_t rate) {
  // For a monitor of a sink the capture comes after the callback: its samples are handed over
  // before they are played.
  const double captured = std::chrono::duration<double, std::milli>(info.capture - process_start()).count();
  const std::size_t frames = samples / std::max<std::size_t>(device_channels, 1);
  return captured - double(frames) / double(rate) * 1000.0;
}

// An empty buffer gives 0, and NaN samples are passed over because they never compare greater.
float peak_level(const std::vector<float>& samples) {
  float peak = 0;
  for (const float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

layer::DataCallback sample_callback(Sender<AudioWriter::Message> writer, std::size_t device_channels,
                                    std::uint32_t rate, std::shared_ptr<std::atomic<float>> level) {
  return [writer = std::move(writer), device_channels, rate, level = std::move(level)](
             const layer::InputBuffer& buffer, const layer::CallbackInfo& info) {
    // Takes the sample count from before the reduction, as it is divided by the device's channels.
    const double timestamp = buffer_timestamp(info, buffer.samples, device_channels, rate);
    std::vector<float> samples = reduce_channels(to_float(buffer), device_channels);
    // Holds the latest buffer's peak only, measured on the channels that are kept.
    if (level) level->store(peak_level(samples), std::memory_order_relaxed);
    (void)writer.send(AudioWriter::Message{AudioWriter::Samples{std::move(samples), timestamp, info.after_loss}});
  };
}

}  // namespace vl_capture::audio
