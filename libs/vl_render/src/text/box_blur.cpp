#include <algorithm>
#include <cstddef>
#include <vector>

#include "vl_render/text/raster.h"

namespace vl_render::text {
namespace {

// One pass along a row of `n` values, with a window sum that slides.
void blur_line(float* values, std::size_t n, std::size_t r, float scale, std::vector<float>& line) {
  line.assign(values, values + n);
  float sum = 0;
  for (std::size_t i = 0; i < std::min(r, n); ++i) sum += line[i];
  for (std::size_t i = 0; i < n; ++i) {
    if (i + r < n) sum += line[i + r];
    values[i] = sum * scale;
    if (i >= r) sum -= line[i - r];
  }
}

}  // namespace

void box_blur(std::span<float> buffer, std::size_t w, std::size_t h, std::uint32_t radius) {
  if (radius == 0 || w == 0 || h == 0) return;
  const std::size_t r = radius;
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  std::vector<float> line;
  for (std::size_t y = 0; y < h; ++y) blur_line(buffer.data() + y * w, w, r, scale, line);
  // Columns all at once, a row at a time, so the pass walks memory in order. The rows that
  // leave the window were overwritten already: a ring keeps their original values.
  std::vector<float> window(w, 0.0f);
  std::vector<float> ring((r + 1) * w);
  for (std::size_t y = 0; y < std::min(r, h); ++y) {
    for (std::size_t x = 0; x < w; ++x) window[x] += buffer[y * w + x];
  }
  for (std::size_t y = 0; y < h; ++y) {
    if (y + r < h) {
      const float* enter = buffer.data() + (y + r) * w;
      for (std::size_t x = 0; x < w; ++x) window[x] += enter[x];
    }
    float* out = buffer.data() + y * w;
    float* kept = ring.data() + (y % (r + 1)) * w;
    std::copy(out, out + w, kept);
    for (std::size_t x = 0; x < w; ++x) out[x] = window[x] * scale;
    if (y >= r) {
      const float* leave = ring.data() + ((y - r) % (r + 1)) * w;
      for (std::size_t x = 0; x < w; ++x) window[x] -= leave[x];
    }
  }
}

}  // namespace vl_render::text
