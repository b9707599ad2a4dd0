/*
 * Opens an input only to show its level and maps that level to the meter's steps. The stream's
 * callback reduces each block to a peak, stores the next level in an atomic and tells the
 * MeterWake, which decides whether a frame is due; no samples are kept.
 */
#include "app/editor/panels/mic_meter.h"

#include "vl_core/log.h"

#include <algorithm>
#include <cmath>

namespace vorelle::panels {
namespace layer = vl_platform::audio;

namespace {

// `key` may be an identifier or a name; when no capture device matches, the default input is
// metered instead.
std::shared_ptr<layer::Device> find_input(const std::string& key, layer::Host& host) {
  if (auto devices = host.devices()) {
    for (const auto& d : *devices) {
      if (d->flow() != layer::DataFlow::Capture) continue;
      if (auto id = d->endpoint_id(); id && *id == key) return d;
      if (auto name = d->name(); name && *name == key) return d;
    }
  }
  return host.default_input();
}

}  // namespace

std::optional<MicMeter> open_input_stream(const std::string& key, layer::Host& host) {
  auto device = find_input(key, host);
  if (!device) return std::nullopt;
  auto config = device->default_config();
  if (!config) return std::nullopt;
  if (config->format != layer::SampleFormat::I16 && config->format != layer::SampleFormat::F32) return std::nullopt;
  MicMeter m;
  m.key = key;
  // The callback captures these handles rather than `m`, which is returned to the caller while the
  // stream runs.
  auto level = m.level;
  auto wake = m.wake;
  const std::uint16_t channels = config->channels;
  auto stream = device->build_input_stream(
      {config->channels, config->sample_rate, 0}, config->format,
      [level, wake, channels](const layer::InputBuffer& b, const layer::CallbackInfo&) {
        float peak = 0;
        for_each_first_sample(b, channels, [&](float x) { peak = peak_with(peak, x); });
        const float now = next_level(level->load(std::memory_order_relaxed), peak);
        level->store(now, std::memory_order_relaxed);
        wake->level_moved(now);
      },
      &panels::mic_meter::log_stream_error);
  if (!stream) return std::nullopt;
  if (!(*stream)->play()) return std::nullopt;
  m.stream = device_stream(std::move(*stream));
  return m;
}

std::optional<MicMeter> open_input_stream(const std::string& key) {
  return open_input_stream(key, *layer::default_host());
}

float meter_fraction(float level) {
  // std::max keeps its first argument when the other is not a number: a NaN level reads 0.
  if (!(level >= 1e-6f)) level = 1e-6f;
  // Maps -50 dB to 0 and full scale to 1: a level of 0.1 is -20 dB, so (-20 + 50) / 50 = 0.6. The
  // floor of 1e-6 is -120 dB, which clamps to 0 and keeps log10 away from zero.
  return std::clamp((20.0f * std::log10(level) + 50.0f) / 50.0f, 0.0f, 1.0f);
}

// Rounds to the nearest step, from 0 to kMeterSteps. MeterWake compares these steps, so level
// changes within one step ask for no frame.
int meter_step(float level) { return static_cast<int>(std::lround(meter_fraction(level) * kMeterSteps)); }

}  // namespace vorelle::panels

namespace vorelle::panels::mic_meter {
void log_stream_error(const vl_platform::audio::AudioError& error) {
  vl::log::warn("vorelle::mic_meter", "mic meter stream error: " + error.text());
}
}  // namespace vorelle::panels::mic_meter
