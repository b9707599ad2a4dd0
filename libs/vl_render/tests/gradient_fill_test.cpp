// The gradient background worked out on the CPU takes, for every pixel, the very steps the
// composite program takes, so its bytes equal a pixel-by-pixel evaluation of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gradient_fill.h"

namespace vl_render {
namespace {

// The program's gradient arithmetic, one pixel at a time.
std::array<std::uint8_t, 4> pixel_of(const Params& p, std::uint32_t x, std::uint32_t y) {
  // lrint rounds to nearest, with ties to even in the default rounding mode: 0.5 gives 127.5 and
  // so 128.
  const auto unorm8 = [](float v) { return std::uint8_t(std::lrint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const float line_x = p.grad_end[0] - p.grad_start[0], line_y = p.grad_end[1] - p.grad_start[1];
  // Positions are pixel centres as fractions of out_size, not of the size being drawn. With
  // out_size 40 wide, x = 20 lies at 20.5 / 40 = 0.5125 even if only 21 columns are drawn.
  const float fx = (float(x) + 0.5f) / p.out_size[0] - p.grad_start[0];
  const float fy = (float(y) + 0.5f) / p.out_size[1] - p.grad_start[1];
  // Projects the pixel onto the gradient line: from (0, 0) to (1, 1), the middle gives (0.5 + 0.5)
  // * (1 / 2) = 0.5. When start equals end the dot product is 0 and the floor avoids dividing by
  // zero, so s is 0 everywhere. Keep the multiplication by a reciprocal: a plain division can
  // round differently, and the test compares bytes exactly.
  const float s = std::clamp((fx * line_x + fy * line_y) * (1.0f / std::max(line_x * line_x + line_y * line_y, 0.000001f)),
                             0.0f, 1.0f);
  // The first stop's colour stands for pixels that lie before every stop.
  std::array<float, 3> c{p.stops[0][0], p.stops[0][1], p.stops[0][2]};
  for (std::uint32_t i = 1; i < std::min(p.stop_count, kMaxStops); ++i) {
    const auto &a = p.stops[i - 1], &b = p.stops[i];
    const float f = std::clamp((s - a[3]) * (1.0f / std::max(b[3] - a[3], 0.00001f)), 0.0f, 1.0f);
    // Later segments overwrite earlier ones, so the last one whose start is at or below s wins,
    // even with stops out of order. For stops at 0.1, 0.5 and 0.9 and s = 0.7, the first segment
    // yields the second colour (f clamps to 1), then the second segment mixes its two colours at f
    // = 0.5. A start that is NaN fails the comparison, so its segment is skipped.
    if (s >= a[3]) {
      for (int ch = 0; ch < 3; ++ch) c[ch] = a[ch] + (b[ch] - a[ch]) * f;
    }
  }
  // Colours are multiplied by alpha before clamping and rounding. A stop's fourth value is its
  // position, so alpha comes from p.alpha alone.
  return {unorm8(c[0] * p.alpha), unorm8(c[1] * p.alpha), unorm8(c[2] * p.alpha), unorm8(p.alpha)};
}

// Each stop is red, green, blue and position. stop_count keeps the full length of the list, but at
// most kMaxStops entries are copied, so readers must cap the count as pixel_of does.
Params gradient(std::uint32_t w, std::uint32_t h, std::array<float, 2> start, std::array<float, 2> end,
                std::vector<std::array<float, 4>> stops, float alpha = 1) {
  Params p;
  p.mode = 2;
  p.out_size = {float(w), float(h)};
  p.grad_start = start;
  p.grad_end = end;
  p.alpha = alpha;
  p.stop_count = std::uint32_t(stops.size());
  std::copy_n(stops.begin(), std::min<std::size_t>(stops.size(), kMaxStops), p.stops.begin());
  return p;
}

TEST(GradientFill, EveryPixelAsTheProgramWorksItOut) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-0.3f, 1.3f);
  std::vector<std::array<float, 4>> eight;
  // Colours run from -0.3 to 1.3 to exercise the clamping. Positions go from -0.05 to 0.86, so the
  // line starts inside the first segment and ends past the last stop.
  for (int i = 0; i < 8; ++i) eight.push_back({any(random), any(random), any(random), i * 0.13f - 0.05f});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::uint32_t w, h;
    Params p;
  };
  const Case cases[] = {
      {"the default diagonal at full size", 1920, 1080, gradient(1920, 1080, {0, 0}, {1, 1}, {{0.28f, 0.46f, 0.9f, 0}, {0.56f, 0.33f, 0.91f, 1}})},
      {"widths off groups of four", 37, 5, gradient(37, 5, {0.1f, 0.2f}, {0.9f, 0.7f}, {{1, 0, 0, 0.1f}, {0, 1, 0, 0.5f}, {0, 0, 1, 0.9f}})},
      {"one pixel", 1, 1, gradient(1, 1, {0, 0}, {1, 0}, {{0.3f, 0.4f, 0.5f, 0.7f}, {1, 1, 1, 0.8f}})},
      {"eight uneven stops, colours off the range", 61, 23, gradient(61, 23, {0.8f, -0.2f}, {0.1f, 1.4f}, eight)},
      {"stops out of order and on one place", 29, 17,
       gradient(29, 17, {0, 0}, {0, 1}, {{1, 1, 0, 0.6f}, {0, 0, 1, 0.2f}, {0, 1, 1, 0.2f}, {1, 0, 1, 0.9f}})},
      {"see-through", 19, 9, gradient(19, 9, {1, 1}, {0, 0}, {{1, 0.5f, 0, 0}, {0, 0.5f, 1, 1}}, 0.37f)},
      {"end equal to start", 13, 7, gradient(13, 7, {0.5f, 0.5f}, {0.5f, 0.5f}, {{1, 1, 0, 0}, {0, 0, 1, 1}})},
      {"a frame of another size", 21, 11, gradient(40, 30, {0, 0}, {1, 1}, {{0, 0, 0, 0}, {1, 1, 1, 1}})},
      {"a stop at no number", 11, 3, gradient(11, 3, {0, 0}, {1, 0}, {{0.2f, 0.2f, 0.2f, 0}, {0.9f, 0.1f, 0.4f, nan}, {0, 1, 0, 1}})},
  };
  // The buffer is shared by all cases and the largest comes first, so draw_gradient must also
  // shrink it to the exact size.
  std::vector<std::uint8_t> out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    draw_gradient(c.p, c.w, c.h, out);
    ASSERT_EQ(out.size(), std::size_t{c.w} * c.h * 4);
    int wrong = 0;
    for (std::uint32_t y = 0; y < c.h; ++y) {
      for (std::uint32_t x = 0; x < c.w; ++x) {
        const auto want = pixel_of(c.p, x, y);
        const std::uint8_t* got = &out[(std::size_t{y} * c.w + x) * 4];
        // A matching pixel short-circuits before the increment. The first three mismatches are
        // printed and the rest are only counted, which keeps a broken full-size case readable.
        if (std::equal(want.begin(), want.end(), got) || ++wrong > 3) continue;
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2])
                      << " " << int(got[3]) << ", want " << int(want[0]) << " " << int(want[1]) << " "
                      << int(want[2]) << " " << int(want[3]);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace vl_render
