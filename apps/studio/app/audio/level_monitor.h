#pragma once
// A small input stream on one microphone that keeps its current level, for the start bar's
// meter. The stream's callback writes the level; the interface reads it without a lock.

#include "vl_platform/audio.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace vorelle::audio {

struct LevelMonitor {
  std::string device_id;
  // Linear amplitude, 1.0 = full scale.
  std::shared_ptr<std::atomic<float>> level = std::make_shared<std::atomic<float>>(0.0f);
  std::unique_ptr<vl_platform::audio::Stream> stream;  // dropping it stops and closes the stream
};

// Opens a level stream on the microphone whose name is `device_id` ("default": the host's
// default input) of `host`; none when no stream opens.
std::optional<LevelMonitor> open_input_stream(const std::string& device_id, vl_platform::audio::Host& host);
std::optional<LevelMonitor> open_input_stream(const std::string& device_id);

// The meter's fill for a level: -50 dBFS and below (and a level that is not a number) give 0,
// 0 dBFS and above give 1.
float meter_fraction(float level);

}  // namespace vorelle::audio

namespace vorelle::mic_meter {
// The level stream's error callback: one warning, nothing else changes.
void log_stream_error(const vl_platform::audio::AudioError& error);
}  // namespace vorelle::mic_meter
