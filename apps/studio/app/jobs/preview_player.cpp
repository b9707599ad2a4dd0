/*
 * Opens a stream whose callback pulls the preview through a PreviewVoice, which resamples it to
 * the device's rate one frame at a time. The callback shares ownership of the voice, while the
 * caller gets the stream and the voice's done flag, the one thing both sides use during playback.
 */
#include "app/jobs/preview_player.h"

#include <algorithm>
#include <cmath>

namespace vorelle::jobs {

// Both device values are raised to at least 1: a rate of 0 would divide by zero, and 0 channels
// would keep the fill loops from advancing. At 48000 Hz the step is 24000 / 48000 = 0.5.
PreviewVoice::PreviewVoice(std::vector<float> mono, std::uint32_t device_rate, std::uint16_t device_channels)
    : samples(std::move(mono)),
      step(kPreviewRate / std::max<std::uint32_t>(device_rate, 1)),
      channels(std::max<std::uint16_t>(device_channels, 1)) {}

// At step 0.5 the second frame reads position 0.5, halfway between samples 0 and 1. The last
// sample has no successor and is held; the first read past it raises the flag and gives silence.
float PreviewVoice::next() {
  const double at = std::max(position, 0.0);
  const auto i = static_cast<std::size_t>(at);
  float v = 0;
  if (i >= samples.size()) preview_done->store(true);
  else if (i + 1 < samples.size()) v = samples[i] + static_cast<float>(at - double(i)) * (samples[i + 1] - samples[i]);
  else v = samples[i];
  position += step;
  return v;
}

void PreviewVoice::fill(std::span<float> out) {
  for (std::size_t f = 0; f < out.size(); f += channels) {
    const float v = next();
    // The upper bound is limited to the buffer, so a length that is no multiple of the channel
    // count ends in a shortened frame.
    std::fill(out.begin() + f, out.begin() + std::min(out.size(), f + channels), v);
  }
}

void PreviewVoice::fill(std::span<std::int16_t> out) {
  for (std::size_t f = 0; f < out.size(); f += channels) {
    // 0.5 becomes 16383.5 and is cut to 16383; 1.5 is limited to 32767.
    const auto v = static_cast<std::int16_t>(std::clamp(static_cast<double>(next()) * 32767.0, -32768.0, 32767.0));
    std::fill(out.begin() + f, out.begin() + std::min(out.size(), f + channels), v);
  }
}

vl::Result<PreviewPlayback, std::string> play_preview(vl_platform::audio::Host& host, std::vector<float> samples) {
  using namespace vl_platform::audio;
  std::shared_ptr<Device> device = host.default_output();
  if (!device) return vl::Err(std::string("no speaker or headphones"));
  auto config = device->default_config();
  if (!config) return vl::Err(config.error().text());
  if (config->format != SampleFormat::F32 && config->format != SampleFormat::I16)
    return vl::Err("unsupported output format " + std::string(format_name(config->format)));
  auto voice = std::make_shared<PreviewVoice>(std::move(samples), config->sample_rate, config->channels);
  PreviewPlayback playback{nullptr, voice->preview_done};
  OutputCallback data;
  if (config->format == SampleFormat::F32) {
    data = [voice](std::span<float> out, const CallbackInfo&) { voice->fill(out); };
  } else {
    // The device layer takes floats: the 16-bit values go to it as floats of the same level.
    data = [voice, wide = std::vector<std::int16_t>()](std::span<float> out, const CallbackInfo&) mutable {
      // The buffer is kept between callbacks, so memory is allocated only when a larger block than
      // before comes.
      wide.resize(out.size());
      voice->fill(std::span<std::int16_t>(wide));
      std::transform(wide.begin(), wide.end(), out.begin(), [](std::int16_t v) { return float(v) / 32768.0f; });
    };
  }
  auto stream = build_output_stream(host, *device, StreamConfig{config->channels, config->sample_rate, 0},
                                    std::move(data), [](const AudioError&) {});
  if (!stream) return vl::Err(stream.error().text());
  if (auto played = (*stream)->play(); !played) return vl::Err(played.error().text());
  // Handed over only once playing; on the failure above the local stream is destroyed instead.
  playback.stream = std::move(*stream);
  return playback;
}

}  // namespace vorelle::jobs
