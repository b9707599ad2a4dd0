// A large blur region drawn from a downscaled, blurred copy: when it is made, and how close it
// stays to the one-pass disc blur it stands in for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <memory_resource>

#include "blur_passes.h"
#include "gpu_fixture.h"
#include "shader_reference.h"
#include "vl_render/host_pictures.h"

namespace vl_render {
namespace {

using reference::Box;
using reference::CpuTexture;
using reference::V2;
using testing::Rgba;

// A blur-region block over `dst` (output pixels) showing texture coordinates `uv` of a
// picture of `size` texels, blurred by `radius` texels.
Params blur_region(std::array<float, 4> dst, std::array<float, 4> uv, std::array<float, 2> size, float radius) {
  Params p;
  p.mode = 5;
  p.dst = dst;
  p.uv = uv;
  p.extra = {radius / size[0], radius / size[1], 0.5f, 0};
  return p;
}

TEST(BlurCopy, OnlyLargeRegionsWithWideRadiiAreDownscaled) {
  struct Case {
    const char* name;
    Params params;
    std::uint32_t factor;
  };
  const std::array<float, 4> whole{0, 0, 1, 1};
  Params highlight = blur_region({0, 0, 1000, 1000}, whole, {1000, 1000}, 64);
  highlight.mode = 6;
  const Case cases[] = {
      // One texel to an output pixel, unless said otherwise.
      {"small region, wide radius", blur_region({0, 0, 200, 200}, whole, {200, 200}, 40), 1},
      {"large region, short radius", blur_region({0, 0, 600, 400}, whole, {600, 400}, 7), 1},
      {"radius of eight", blur_region({0, 0, 600, 400}, whole, {600, 400}, 8), 2},
      {"radius of seventeen", blur_region({0, 0, 600, 400}, whole, {600, 400}, 17), 4},
      {"radius of forty", blur_region({0, 0, 600, 400}, whole, {600, 400}, 40), 8},
      {"radius of a hundred", blur_region({0, 0, 600, 400}, whole, {600, 400}, 100), 16},
      // The radius counts in output pixels: 20 texels drawn at a third of their size are 6.7.
      {"picture drawn smaller", blur_region({0, 0, 600, 400}, whole, {1800, 1200}, 20), 1},
      {"picture drawn larger", blur_region({0, 0, 600, 400}, {0, 0, 0.25, 0.25}, {600, 400}, 10), 8},
      {"nothing shown", blur_region({0, 0, 600, 400}, {0.5, 0.5, 0.5, 0.5}, {600, 400}, 40), 1},
      {"not a blur region", highlight, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blur_downscale(c.params), c.factor);
  }
}

// The picture: a checker of 12-texel cells in two colours over columns 0..241, bright green
// beyond, where the clip window (columns 0..240) ends. A copy that read past the clip, or a
// blur of the wrong width, shows against the one-pass blur at once.
CpuTexture clipped_checker(std::uint32_t w, std::uint32_t h) {
  CpuTexture t{w, h, {}};
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool light = (x / 12 + y / 12) % 2 == 0;
      const std::array<std::uint8_t, 4> c = x > 241 ? std::array<std::uint8_t, 4>{0, 255, 0, 255}
                                            : light ? std::array<std::uint8_t, 4>{230, 200, 60, 255}
                                                    : std::array<std::uint8_t, 4>{20, 40, 120, 255};
      t.px.insert(t.px.end(), c.begin(), c.end());
    }
  }
  return t;
}

TEST(BlurCopy, LargeRegionStaysCloseToTheOnePassBlur) {
  constexpr std::uint32_t kW = 400, kH = 320;
  const CpuTexture tex = clipped_checker(kW, kH);
  const GpuTexture texture = testing::texture_of(kW, kH, tex.px);
  // 300 x 260 output pixels of texels 10..310 (the clip ends at 240), radius 24: a copy of a
  // quarter of the size.
  const Box region{10, 30, 300, 260};
  const vl::Rect uv{10.0 / kW, 30.0 / kH, 300.0 / kW, 260.0 / kH};
  const V2 lo{0, 0}, hi{240.0f / kW, 1};
  const float radius = 24, corner = 16, tint_amount = 0.3f;
  const Color tint{0.1f, 0.2f, 0.9f, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  Frame frame;
  frame.width = kW;
  frame.height = kH;
  frame.background = FrameBackground{FrameBackground::Solid{grey}};
  frame.layers = {{Layer::Mask{corner, Layer::Mask::Blur{texture, uv, {0, 0, 240.0 / kW, 1}, {10, 30, 300, 260},
                                                          radius, tint, tint_amount}}}};
  Params block = blur_region({10, 30, 300, 260}, {float(uv.x), float(uv.y), float(uv.x + uv.width),
                                                  float(uv.y + uv.height)}, {kW, kH}, radius);
  block.grad_start = {lo.x, lo.y};
  block.grad_end = {hi.x, hi.y};
  ASSERT_EQ(blur_downscale(block), 4u);

  Compositor compositor = testing::make_compositor();
  const std::vector<std::uint8_t> drawn = testing::render_and_read(compositor, frame);
  ASSERT_EQ(drawn.size(), std::size_t{kW} * kH * 4);
  // The one-pass blur's 64 taps turn with per-pixel noise, which the smooth copy does not
  // follow (over this checker the one pass strays up to 15 of 255 either way of the mean the
  // copy draws): the bounds are on the worst channel and on the picture's PSNR.
  double worst = 0, squares = 0;
  for (std::uint32_t y = 0; y < kH; ++y) {
    for (std::uint32_t x = 0; x < kW; ++x) {
      const V2 p{x + 0.5f, y + 0.5f};
      const V2 t{float(uv.x + (p.x - region.x) / region.w * uv.width),
                 float(uv.y + (p.y - region.y) / region.h * uv.height)};
      const Rgba blurred = reference::blurred(tex, p, t, {radius / kW, radius / kH}, lo, hi);
      Rgba mixed{};
      for (int c = 0; c < 3; ++c) mixed[c] = blurred[c] + (std::array{tint.red, tint.green, tint.blue}[c] - blurred[c]) * tint_amount;
      const Rgba want = reference::over(reference::premultiplied(mixed, region.coverage(p, corner)),
                                        {grey.red, grey.green, grey.blue, 1});
      const Rgba got = testing::pixel_at(drawn, kW, x, y);
      for (int c = 0; c < 4; ++c) {
        const double d = std::fabs(got[c] - want[c]) * 255;
        worst = std::max(worst, d);
        squares += d * d;
      }
    }
  }
  const double psnr = 10 * std::log10(255.0 * 255.0 / (squares / (double(kW) * kH * 4)));
  EXPECT_LE(worst, 20) << "the worst channel differs by " << worst << " of 255";
  EXPECT_GE(psnr, 40) << "PSNR " << psnr << " dB";
  std::printf("worst channel %.2f of 255, PSNR %.2f dB\n", worst, psnr);
}

// The clipped checker with noise over it, so every rounding of a filter and of the passes
// shows; `seed` picks the noise.
std::vector<std::uint8_t> noisy_checker(std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
  std::vector<std::uint8_t> px = clipped_checker(w, h).px;
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (i % 4 == 3) continue;
    seed = seed * 1664525u + 1013904223u;
    px[i] = std::uint8_t(std::clamp(int(px[i]) + int(seed >> 27) - 16, 0, 255));
  }
  return px;
}

// A blur mask over a decoder's picture in host memory: its copy is made on the CPU, which
// must draw what the rasteriser's passes draw from the same pixels uploaded, but for a level
// where the rasteriser's own texture coordinate falls on the other side of a rounding. The
// region sits off the texel grid with the clip cutting its taps; then the picture changes
// from frame to frame, and each frame shows its own copy.
TEST(BlurCopy, ACopyMadeOnTheCpuDrawsAsTheRasterisersPasses) {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  constexpr std::uint32_t kW = 400, kH = 320;
  const std::vector<std::uint8_t> first = noisy_checker(kW, kH, 12345);
  std::pmr::vector<std::uint8_t> picture(first.begin(), first.end(), memory.get());
  const std::optional<GpuTexture> on_host = memory->texture_over(picture, kW, kH, "on-host");
  ASSERT_TRUE(on_host);
  const auto frame_of = [&](const GpuTexture& texture, float radius) {
    Frame frame;
    frame.width = kW;
    frame.height = kH;
    frame.background = FrameBackground{FrameBackground::Solid{{0.5f, 0.5f, 0.5f, 1}}};
    frame.layers = {{Layer::Mask{12, Layer::Mask::Blur{texture, {13.3 / kW, 21.7 / kH, 290.0 / kW, 270.0 / kH},
                                                       {0, 0, 240.0 / kW, 1}, {7.5, 20.25, 350, 280}, radius,
                                                       {0.1f, 0.2f, 0.9f, 1}, 0.3f}}}};
    return frame;
  };
  Compositor compositor = testing::make_compositor();
  const auto expect_as_passes = [&](float radius) {
    const GpuTexture uploaded = testing::texture_of(kW, kH, std::vector<std::uint8_t>(picture.begin(), picture.end()));
    const std::vector<std::uint8_t> passes = testing::render_and_read(compositor, frame_of(uploaded, radius));
    const std::vector<std::uint8_t> cpu = testing::render_and_read(compositor, frame_of(*on_host, radius));
    ASSERT_EQ(cpu.size(), passes.size());
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
      const int d = std::abs(int(cpu[i]) - int(passes[i]));
      differing += d != 0;
      worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 1);
    EXPECT_LE(differing, cpu.size() / 1000) << differing << " channel values differ";
  };
  for (const float radius : {9.0f, 24.0f, 70.0f}) {  // copies of a half, a quarter and an eighth
    SCOPED_TRACE(radius);
    expect_as_passes(radius);
  }
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {  // more frames than the copy has textures
    SCOPED_TRACE(seed);
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*on_host));
    const std::vector<std::uint8_t> next = noisy_checker(kW, kH, seed);
    std::copy(next.begin(), next.end(), picture.begin());
    expect_as_passes(24);
  }
}

}  // namespace
}  // namespace vl_render
