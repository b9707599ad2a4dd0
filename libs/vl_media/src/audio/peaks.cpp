/*
 * Reduces interleaved samples to a fixed number of loudness values, each the largest magnitude of
 * any channel within an equal share of the frames.
 */
#include "vl_media/audio/peaks.h"

#include <algorithm>
#include <cmath>

namespace vl_media::audio {

std::vector<float> peaks(const AudioBuffer& buffer, std::size_t buckets) {
  std::vector<float> out(buckets, 0.0f);
  if (buckets == 0) return out;
  static const std::vector<float> kNone;
  const std::vector<float>& samples = buffer.samples ? *buffer.samples : kNone;
  const std::size_t channels = buffer.channels == 0 ? 1 : buffer.channels;
  const std::size_t frames = std::max<std::size_t>(samples.size() / channels, 1);
  // At least one frame per bucket, so with more buckets than frames the surplus ones at the end
  // stay 0. Ten frames in 4 buckets give 2.5 each, and flooring both ends yields frames 0-1, 2-4,
  // 5-6 and 7-9, without gap or overlap.
  const double per_bucket = std::max(static_cast<double>(frames) / static_cast<double>(buckets), 1.0);

  for (std::size_t i = 0; i < buckets; ++i) {
    const std::size_t first = static_cast<std::size_t>(std::floor(static_cast<double>(i) * per_bucket));
    const std::size_t end = std::min(static_cast<std::size_t>(std::floor(static_cast<double>(i + 1) * per_bucket)), frames);
    const std::size_t from = std::min(first * channels, samples.size());
    const std::size_t to = std::min(std::max(end, first) * channels, samples.size());
    float peak = 0.0f;
    for (std::size_t k = from; k < to; ++k) {
      const float m = std::fabs(samples[k]);
      if (m > peak) peak = m;  // false for NaN, so a NaN never wins
    }
    out[i] = peak;
  }
  return out;
}

}  // namespace vl_media::audio
