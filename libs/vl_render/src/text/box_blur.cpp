#include <vector>

#include "vl_render/text/raster.h"

namespace vl_render::text {
namespace {

// One pass along a line of `n` values `stride` apart, with a window sum that slides.
void blur_line(float* values, std::size_t n, std::size_t stride, std::size_t r, float scale,
               std::vector<double>& line) {
  line.resize(n);
  for (std::size_t i = 0; i < n; ++i) line[i] = values[i * stride];
  double sum = 0;
  for (std::size_t i = 0; i < std::min(r, n); ++i) sum += line[i];
  for (std::size_t i = 0; i < n; ++i) {
    if (i + r < n) sum += line[i + r];
    values[i * stride] = static_cast<float>(sum * scale);
    if (i >= r) sum -= line[i - r];
  }
}

}  // namespace

void box_blur(std::span<float> buffer, std::size_t w, std::size_t h, std::uint32_t radius) {
  if (radius == 0 || w == 0 || h == 0) return;
  const std::size_t r = radius;
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  std::vector<double> line;
  for (std::size_t y = 0; y < h; ++y) blur_line(buffer.data() + y * w, w, 1, r, scale, line);
  for (std::size_t x = 0; x < w; ++x) blur_line(buffer.data() + x, h, w, r, scale, line);
}

}  // namespace vl_render::text
