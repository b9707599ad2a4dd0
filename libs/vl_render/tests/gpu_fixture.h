/*
 * The helpers that touch the GPU share the one context test_gpu() makes on first use, so textures
 * and compositors made through them work together. A test puts textures into a Frame, hands it
 * with a compositor to render_and_read, and gets back RGBA bytes in packed rows, which pixel_at
 * and expect_matches index. Failing to make the context or a compositor ends the process, while a
 * failed draw or comparison is recorded as a test failure and the test goes on.
 */
#pragma once
// Shared helpers of the GPU tests: a headless context and compositor, textures from pixel
// lists, and readback comparisons against a CPU picture.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "vl_render/compositor.h"
#include "vl_render/gpu.h"

namespace vl_render::testing {

using Rgba = std::array<float, 4>;  // premultiplied, 0..1

// The static is initialised once, on the first call from whichever thread, and later calls return
// the same object. Without a Gpu there is nothing to return a reference to, so failure aborts the
// whole test binary.
inline Gpu& test_gpu() {
  static Gpu gpu = [] {
    auto made = Gpu::create();
    if (!made) {
      ADD_FAILURE() << made.error().to_string();
      std::abort();
    }
    return *made;
  }();
  return gpu;
}

inline Compositor make_compositor() {
  auto made = Compositor::create(test_gpu());
  if (!made) {
    ADD_FAILURE() << made.error().to_string();
    std::abort();
  }
  // The dereferenced result is an lvalue, so without std::move this would ask for a copy.
  return std::move(*made);
}

inline GpuTexture texture_of(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& px,
                             std::string_view label = "test") {
  auto made = test_gpu().upload_rgba(w, h, px, label);
  EXPECT_TRUE(made) << made.error().to_string();
  return *made;
}

// The pixels of a picture of one colour (bytes as given), and a texture of them.
inline std::vector<std::uint8_t> solid_pixels(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> c) {
  std::vector<std::uint8_t> px;
  for (std::uint32_t i = 0; i < w * h; ++i) px.insert(px.end(), c.begin(), c.end());
  return px;
}
inline GpuTexture solid_texture(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> c) {
  return texture_of(w, h, solid_pixels(w, h, c));
}

inline std::vector<std::uint8_t> render_and_read(Compositor& c, const Frame& frame) {
  auto drawn = c.render(frame);
  EXPECT_TRUE(drawn) << drawn.error().to_string();
  auto pixels = c.read_pixels();
  EXPECT_TRUE(pixels) << pixels.error().to_string();
  // A failed read gives an empty vector, which a later size or equality check then catches.
  return pixels ? *pixels : std::vector<std::uint8_t>{};
}

inline Rgba pixel_at(const std::vector<std::uint8_t>& px, std::uint32_t width, std::uint32_t x,
                     std::uint32_t y) {
  // Widened before multiplying so the index is not computed in 32 bits. With width 37, pixel (2,
  // 1) starts at byte (37 + 2) * 4 = 156.
  const std::size_t i = (std::size_t{y} * width + x) * 4;
  return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, px[i + 3] / 255.0f};
}

// Compares every pixel with `expected(px_x, px_y)` (the pixel centre) within `tolerance`;
// reports the worst pixel.
inline void expect_matches(const std::vector<std::uint8_t>& px, std::uint32_t w, std::uint32_t h,
                           const std::function<Rgba(float, float)>& expected, float tolerance) {
  // pixel_at does no bounds check, so a wrong size must stop here. ASSERT leaves only this
  // function; the calling test continues.
  ASSERT_EQ(px.size(), std::size_t{w} * h * 4);
  float worst = 0;
  std::uint32_t wx = 0, wy = 0;
  Rgba got_worst{}, want_worst{};
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const Rgba want = expected(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const Rgba got = pixel_at(px, w, x, y);
      for (int c = 0; c < 4; ++c) {
        // Bytes read back cannot lie outside 0..1, so the expected value is clamped before
        // comparing. The error is per channel, not summed over the pixel.
        const float d = std::fabs(got[c] - std::clamp(want[c], 0.0f, 1.0f));
        if (d > worst) {
          worst = d;
          wx = x, wy = y;
          got_worst = got, want_worst = want;
        }
      }
    }
  }
  EXPECT_LE(worst, tolerance) << "worst pixel (" << wx << ", " << wy << "): got (" << got_worst[0]
                              << ", " << got_worst[1] << ", " << got_worst[2] << ", "
                              << got_worst[3] << ") want (" << want_worst[0] << ", "
                              << want_worst[1] << ", " << want_worst[2] << ", " << want_worst[3]
                              << ")";
}

}  // namespace vl_render::testing
