/*
 * Measures how loud a microphone is: a device is looked up, an input stream is opened on it, and
 * the stream's callback stores the peak of each buffer in a shared atomic for the caller to read.
 * A step that fails on the way yields no monitor. meter_fraction turns such a level into the fill
 * of a meter.
 */
#include "app/audio/level_monitor.h"

#include "vl_core/log.h"

#include <algorithm>
#include <cmath>

namespace vorelle::audio {
namespace layer = vl_platform::audio;

namespace {

// Among capture devices sharing a name the first one wins; null means that nothing matched or the
// listing failed.
std::shared_ptr<layer::Device> find_input(const std::string& id, layer::Host& host) {
  if (id == "default") return host.default_input();
  auto devices = host.devices();
  if (!devices) return nullptr;
  for (const auto& d : *devices) {
    if (d->flow() != layer::DataFlow::Capture) continue;
    if (auto name = d->name(); name && *name == id) return d;
  }
  return nullptr;
}

// The peak of one buffer, as a linear amplitude.
float peak(const layer::InputBuffer& b) {
  float p = 0;
  auto take = [&](auto samples, float scale) {
    for (auto s : samples) p = std::max(p, std::abs(float(s)) * scale);
  };
  switch (b.format) {
    case layer::SampleFormat::F32: take(b.as<float>(), 1.0f); break;
    // Conversion to float comes before the absolute value, so -32768 gives exactly 1.0 and 16384
    // gives 0.5.
    case layer::SampleFormat::I16: take(b.as<std::int16_t>(), 1.0f / 32768); break;
    case layer::SampleFormat::I32: take(b.as<std::int32_t>(), 1.0f / 2147483648.0f); break;
    default: break;
  }
  return p;
}

}  // namespace

std::optional<LevelMonitor> open_input_stream(const std::string& device_id, layer::Host& host) {
  auto device = find_input(device_id, host);
  if (!device) return std::nullopt;
  auto config = device->default_config();
  if (!config) return std::nullopt;
  LevelMonitor m;
  m.device_id = device_id;
  // The callback holds its own reference to the atomic, so the level stays valid when the monitor
  // is moved out to the caller.
  auto level = m.level;
  auto stream = device->build_input_stream({config->channels, config->sample_rate, 0}, config->format,
                                           [level](const layer::InputBuffer& b, const layer::CallbackInfo&) {
                                             level->store(peak(b), std::memory_order_relaxed);
                                           },
                                           &mic_meter::log_stream_error);
  if (!stream) return std::nullopt;
  if (!(*stream)->play()) return std::nullopt;
  m.stream = std::move(*stream);
  return m;
}

std::optional<LevelMonitor> open_input_stream(const std::string& device_id) {
  return open_input_stream(device_id, *layer::default_host());
}

float meter_fraction(float level) {
  // std::max keeps its first argument when the other is not a number: a NaN level reads 0.
  if (!(level >= 1e-6f)) level = 1e-6f;
  // A level of 0.1 is -20 dB, and (-20 + 50) / 50 fills 0.6 of the meter.
  return std::clamp((20.0f * std::log10(level) + 50.0f) / 50.0f, 0.0f, 1.0f);
}

}  // namespace vorelle::audio

namespace vorelle::mic_meter {
void log_stream_error(const vl_platform::audio::AudioError& error) {
  vl::log::warn("vorelle::mic_meter", "mic meter stream error: " + error.text());
}
}  // namespace vorelle::mic_meter
