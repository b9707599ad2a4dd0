/*
 * Resizes RGBA pictures in two passes, first across and then down, using filter weights worked out
 * once for each output column and row. Splitting the passes makes the work per pixel grow with the
 * sum of the two filter widths rather than their product. The picture between the passes stays in
 * floats, so values are rounded to bytes only once, at the end.
 */
#include "system_wallpapers/resample.h"
#include "vl_core/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vl_session::system_wallpapers {
namespace {

// A run of neighbouring source positions: weights[k] belongs to position first + k.
struct Tap {
  std::size_t first = 0;
  std::vector<float> weights;
};

// For each output position, the source positions it draws from and their normalised weights.
std::vector<Tap> taps(std::uint32_t in_size, std::uint32_t out_size) {
  const double ratio = static_cast<double>(in_size) / out_size;
  // The filter reaches one source pixel each way when enlarging and `ratio` pixels when shrinking.
  // From 4 to 2, output 0 has centre 1 and reach 2, so positions 0 to 2 get 0.75, 0.75 and 0.25,
  // which normalise to about 0.43, 0.43 and 0.14.
  const double widen = std::max(ratio, 1.0);
  std::vector<Tap> out(out_size);
  for (std::uint32_t o = 0; o < out_size; ++o) {
    const double centre = (o + 0.5) * ratio;
    const auto lo = static_cast<std::size_t>(std::clamp(std::floor(centre - widen), 0.0, double(in_size)));
    const auto hi = static_cast<std::size_t>(std::clamp(std::ceil(centre + widen), 0.0, double(in_size)));
    Tap& t = out[o];
    t.first = lo;
    double sum = 0;
    for (std::size_t i = lo; i < hi; ++i) {
      const double w = std::max(0.0, 1.0 - std::abs((i + 0.5 - centre) / widen));
      t.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    // At the borders the clamped range cuts part of the triangle off; dividing by the sum keeps a
    // flat colour flat there instead of darkening it.
    if (sum > 0) {
      for (float& w : t.weights) w = static_cast<float>(w / sum);
    } else if (!t.weights.empty()) {
      t.weights.assign(t.weights.size(), 1.0f / t.weights.size());
    }
  }
  return out;
}

}  // namespace

vl::RgbaImage resample_triangle(const vl::RgbaImage& in, std::uint32_t width, std::uint32_t height) {
  const std::vector<Tap> across = taps(in.width, width);
  const std::vector<Tap> down = taps(in.height, height);
  // Horizontal pass into floats, then vertical pass into bytes.
  std::vector<float> mid(std::size_t{width} * in.height * 4);
  for (std::uint32_t y = 0; y < in.height; ++y) {
    const std::uint8_t* row = in.pixels.data() + std::size_t{y} * in.width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      const Tap& t = across[x];
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const std::uint8_t* px = row + (t.first + k) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * px[c];
      }
      std::copy(acc, acc + 4, &mid[(std::size_t{y} * width + x) * 4]);
    }
  }
  vl::RgbaImage out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    const Tap& t = down[y];
    for (std::uint32_t x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        // `mid` already has the output width but still the input height, so its rows are `width`
        // pixels apart and are picked by source row.
        const float* px = &mid[((t.first + k) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * px[c];
      }
      for (int c = 0; c < 4; ++c) {
        out.pixels[(std::size_t{y} * width + x) * 4 + c] =
            static_cast<std::uint8_t>(std::clamp(std::lround(acc[c]), 0L, 255L));
      }
    }
  }
  return out;
}

}  // namespace vl_session::system_wallpapers
