#pragma once
// A small input stream on one microphone that keeps its current level, for the meters of the
// start bar and of the voice-over recorder. The stream's callback writes the level; the
// interface reads it without a lock.

#include "app/editor/panels/device_stream.h"
#include "app/editor/panels/meter_wake.h"
#include "vl_platform/audio.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorelle::panels {

struct MicMeter {
  std::string key;  // the device key the stream was opened for
  // Linear amplitude, 1.0 = full scale.
  std::shared_ptr<std::atomic<float>> level = std::make_shared<std::atomic<float>>(0.0f);
  // Told each level the stream takes, it asks the meter that draws it for a frame when it moves.
  std::shared_ptr<MeterWake> wake = std::make_shared<MeterWake>();
  DeviceStream stream;  // dropping it stops the stream and closes it aside
};

// Opens a level stream for `key` (a device's identifier or name, or "default"): the first input
// device of `host` whose identifier or name equals it, else the host's default input, with that
// device's default configuration. None when nothing opens or its samples are neither I16 nor F32.
std::optional<MicMeter> open_input_stream(const std::string& key, vl_platform::audio::Host& host);
std::optional<MicMeter> open_input_stream(const std::string& key);

// The meter's fill for a level: -50 dBFS and below (and a level that is not a number) give 0,
// 0 dBFS and above give 1.
float meter_fraction(float level);

// The meter's fill in the steps it draws (one a point of its 8.8-point height): what it draws
// moves only when the step does.
inline constexpr int kMeterSteps = 9;
int meter_step(float level);

// The level after a block whose peak is `peak`: it rises at once and falls by 15 % of the gap
// per block.
inline float next_level(float level, float peak) { return level < peak ? peak : 0.15f * peak + 0.85f * level; }

// Calls `f` with the first channel's sample of every frame of `b` as a float (I16 divided by
// 32768); false, calling nothing, for another sample format. A channel count of 0 counts as 1.
template <class F>
bool for_each_first_sample(const vl_platform::audio::InputBuffer& b, std::uint16_t channels, F&& f) {
  const std::size_t step = channels == 0 ? 1 : channels;
  auto walk = [&](auto samples, float scale) {
    for (std::size_t i = 0; i < samples.size(); i += step) f(static_cast<float>(samples[i]) * scale);
  };
  switch (b.format) {
    case vl_platform::audio::SampleFormat::F32: walk(b.as<float>(), 1.0f); return true;
    case vl_platform::audio::SampleFormat::I16: walk(b.as<std::int16_t>(), 1.0f / 32768); return true;
    default: return false;
  }
}

// The larger of a running peak and |x|; a NaN never replaces the current value.
inline float peak_with(float peak, float x) { return std::abs(x) > peak ? std::abs(x) : peak; }

}  // namespace vorelle::panels

namespace vorelle::panels::mic_meter {
// The level stream's error callback: one warning, nothing else changes.
void log_stream_error(const vl_platform::audio::AudioError& error);
}  // namespace vorelle::panels::mic_meter
