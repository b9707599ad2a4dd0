/*
 * Resamples an RGBA picture with a three-lobed Lanczos filter, one axis at a time. resize_lanczos3
 * converts the bytes to doubles, runs pass over the rows and then over the columns, and rounds
 * only at the end, so the first pass loses nothing to rounding. The four channels are filtered
 * independently, alpha included.
 */
#include "vl_image/resize.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vl_image {
namespace {

double lanczos3(double x) {
  x = std::fabs(x);
  // The formula is 0 / 0 at zero, where its limit is 1.
  if (x < 1e-9) return 1;
  if (x >= 3) return 0;
  const double px = std::numbers::pi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// One pass along an axis: `count` samples of `stride` apart become `out_count`, for `lines`
// lines `line_step` apart. Shrinking widens the filter so every source sample counts.
std::vector<double> pass(const std::vector<double>& in, std::uint32_t count, std::uint32_t out_count,
                         std::uint32_t lines, std::size_t stride, std::size_t line_step, std::size_t out_stride,
                         std::size_t out_line_step) {
  std::vector<double> out(std::size_t(out_count) * lines * 4, 0.0);
  const double scale = double(count) / out_count;
  // 64 samples to 16 give scale 4, so the filter reaches 12 samples each way and distances are
  // multiplied by 0.25.
  const double support = 3 * std::max(scale, 1.0);
  const double filter_scale = 1 / std::max(scale, 1.0);
  for (std::uint32_t o = 0; o < out_count; ++o) {
    // Works in pixel centres: output 8 of that example sits at 8.5 * 4 = 34 and reads samples 22
    // to 46.
    const double centre = (o + 0.5) * scale;
    const auto first = std::int64_t(std::max(0.0, std::floor(centre - support)));
    const auto last = std::int64_t(std::min<double>(count - 1, std::ceil(centre + support)));
    std::vector<double> weights;
    double sum = 0;
    for (std::int64_t i = first; i <= last; ++i) {
      const double w = lanczos3((i + 0.5 - centre) * filter_scale);
      weights.push_back(w);
      sum += w;
    }
    if (sum == 0) sum = 1;
    for (std::uint32_t l = 0; l < lines; ++l)
      for (int c = 0; c < 4; ++c) {
        double v = 0;
        for (std::int64_t i = first; i <= last; ++i)
          v += weights[std::size_t(i - first)] * in[l * line_step + std::size_t(i) * stride + c];
        // Dividing by the sum keeps flat colours flat, also at the borders where the window is cut
        // short.
        out[l * out_line_step + o * out_stride + c] = v / sum;
      }
  }
  return out;
}

}  // namespace

vl::RgbaImage resize_lanczos3(const vl::RgbaImage& image, std::uint32_t width, std::uint32_t height) {
  width = std::max(width, 1u);
  height = std::max(height, 1u);
  vl::RgbaImage out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
  // Unusable input gives a fully transparent picture of the asked size, not an error.
  if (image.width == 0 || image.height == 0 || image.pixels.size() < std::size_t(image.width) * image.height * 4)
    return out;
  const std::vector<double> src(image.pixels.begin(), image.pixels.end());
  // Rows first (width changes), then columns (height changes).
  const std::vector<double> wide =
      pass(src, image.width, width, image.height, 4, std::size_t(image.width) * 4, 4, std::size_t(width) * 4);
  const std::vector<double> done =
      pass(wide, image.height, height, width, std::size_t(width) * 4, 4, std::size_t(width) * 4, 4);
  // The filter's negative lobes can push values below 0 or above 255 near sharp edges.
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = std::uint8_t(std::clamp(std::lround(done[i]), 0L, 255L));
  return out;
}

}  // namespace vl_image
