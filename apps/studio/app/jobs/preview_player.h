#pragma once
// The voice preview player: one preview's 24 kHz mono samples played once on the default
// output device, on whatever rate and channels the device prefers, converted on the fly (linear
// interpolation, the same voice on every channel). Independent of the playback engine.

#include "vl_core/result.h"
#include "vl_platform/audio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorelle::jobs {

inline constexpr double kPreviewRate = 24000;

struct PreviewVoice {
  std::vector<float> samples;  // mono, 24 kHz
  double position = 0;         // the read position, in samples
  double step = 0.5;           // preview samples per output frame: 24000 / the device's rate
  std::uint16_t channels = 1;  // at least 1
  std::shared_ptr<std::atomic<bool>> preview_done = std::make_shared<std::atomic<bool>>(false);

  PreviewVoice(std::vector<float> mono, std::uint32_t device_rate, std::uint16_t device_channels);
  // One buffer of interleaved frames; silence once past the end, which sets `preview_done`.
  void fill(std::span<float> out);
  // The same for a 16-bit device: v × 32767, limited to the 16-bit range, toward zero.
  void fill(std::span<std::int16_t> out);

 private:
  float next();  // the value of the next frame
};

struct PreviewPlayback {
  std::unique_ptr<vl_platform::audio::Stream> stream;  // playing; dropping it stops the preview
  std::shared_ptr<std::atomic<bool>> preview_done;
};

// Opens the default output device of `host` with its own configuration and starts the
// preview. Fails with "no speaker or headphones" without a device, "unsupported output format
// {}" for a format other than 32-bit float and 16-bit integer, else the device layer's text.
vl::Result<PreviewPlayback, std::string> play_preview(vl_platform::audio::Host& host, std::vector<float> samples);

}  // namespace vorelle::jobs
