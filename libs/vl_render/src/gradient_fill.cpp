#include "gradient_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl_render {
namespace {

constexpr std::uint32_t kGradientMode = 2;

// The stops' colour at `s` along the gradient line, as the program's loop over them takes it.
std::array<float, 3> colour_at(const Params& p, const std::array<float, kMaxStops>& inverse_span, float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  std::array<float, 3> c{p.stops[0][0], p.stops[0][1], p.stops[0][2]};
  const std::uint32_t count = std::min(p.stop_count, kMaxStops);
  for (std::uint32_t i = 1; i < count; ++i) {
    const auto& a = p.stops[i - 1];
    const auto& b = p.stops[i];
    const float f = std::clamp((s - a[3]) * inverse_span[i], 0.0f, 1.0f);
    if (s >= a[3]) {
      for (int ch = 0; ch < 3; ++ch) c[ch] = a[ch] + (b[ch] - a[ch]) * f;
    }
  }
  return c;
}

std::uint8_t unorm8(float v) { return std::uint8_t(std::lrint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

bool gradient_drawn_on_cpu(const Params& p) { return p.mode == kGradientMode && p.stop_count >= 1; }

void draw_gradient(const Params& p, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out) {
  out.resize(std::size_t{width} * height * 4);
  std::array<float, kMaxStops> inverse_span{};
  for (std::uint32_t i = 1; i < kMaxStops; ++i) {
    inverse_span[i] = 1.0f / std::max(p.stops[i][3] - p.stops[i - 1][3], 0.00001f);
  }
  const float line_x = p.grad_end[0] - p.grad_start[0], line_y = p.grad_end[1] - p.grad_start[1];
  const float inverse_length = 1.0f / std::max(line_x * line_x + line_y * line_y, 0.000001f);
  const std::uint8_t alpha = unorm8(p.alpha);
  std::uint8_t* o = out.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const float fy = (float(y) + 0.5f) / p.out_size[1] - p.grad_start[1];
    for (std::uint32_t x = 0; x < width; ++x, o += 4) {
      const float fx = (float(x) + 0.5f) / p.out_size[0] - p.grad_start[0];
      const std::array<float, 3> c = colour_at(p, inverse_span, (fx * line_x + fy * line_y) * inverse_length);
      for (int ch = 0; ch < 3; ++ch) o[ch] = unorm8(c[ch] * p.alpha);
      o[3] = alpha;
    }
  }
}

}  // namespace vl_render
