/*
 * Resamples interleaved audio by a stretch that may differ from one push to the next. Input
 * gathers in held_, and position_ is the fractional frame in it to interpolate next; both carry
 * over between pushes, so chunk borders leave no seam. drain hands out the rest and resets for a
 * new stream.
 */
#include "vl_capture/stream_resampler.h"

#include <algorithm>
#include <cmath>

namespace vl_capture::audio {

std::size_t StreamResampler::push(std::span<const float> in, double stretch, std::vector<float>& out) {
  held_.insert(held_.end(), in.begin(), in.end());
  const std::size_t ch = channels_;
  const std::ptrdiff_t frames = std::ptrdiff_t(held_.size() / ch);
  const double step = 1 / stretch;
  const auto at = [&](std::ptrdiff_t frame, std::size_t c) {
    // Before the first frame ever received the first stands in.
    return held_[std::size_t(std::max<std::ptrdiff_t>(frame, 0)) * ch + c];
  };
  std::size_t made = 0;
  for (;;) {
    const std::ptrdiff_t i = std::ptrdiff_t(std::floor(position_));
    // The curve needs two frames after i. With four frames held, position 0 and stretch 1, frames
    // 0 and 1 come out and the other two wait.
    if (i + 2 >= frames) break;
    const float t = float(position_ - double(i));
    for (std::size_t c = 0; c < ch; ++c) {
      const float xm1 = at(i - 1, c), x0 = at(i, c), x1 = at(i + 1, c), x2 = at(i + 2, c);
      const float c1 = 0.5f * (x1 - xm1);
      const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
      const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
      out.push_back(((c3 * t + c2) * t + c1) * t + x0);
    }
    ++made;
    position_ += step;
  }
  // Keep the frame before the next one interpolated from, and what follows it.
  const std::ptrdiff_t keep_from = std::ptrdiff_t(std::floor(position_)) - 1;
  if (keep_from > 0) {
    // A large step can carry position_ past the held frames; only what is held can be dropped, and
    // position_ keeps the remainder.
    const std::ptrdiff_t drop = std::min(keep_from, frames);
    held_.erase(held_.begin(), held_.begin() + drop * std::ptrdiff_t(ch));
    position_ -= double(drop);
  }
  return made;
}

std::size_t StreamResampler::drain(std::vector<float>& out) {
  const std::size_t ch = channels_;
  // The tail is copied without interpolation, starting at the next whole frame.
  const std::size_t from = std::min(held_.size() / ch, std::size_t(std::ceil(position_)));
  out.insert(out.end(), held_.begin() + std::ptrdiff_t(from * ch), held_.begin() + std::ptrdiff_t(held_.size() / ch * ch));
  const std::size_t made = held_.size() / ch - from;
  reset();
  return made;
}

void StreamResampler::reset() {
  held_.clear();
  position_ = 0;
}

}  // namespace vl_capture::audio
