// The screen picture filled on the CPU matches the rasteriser's own drawing of it within one
// level, scaled down and up, shifted by fractions of a pixel, cut to part of the picture,
// mirrored and running off the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory_resource>
#include <random>
#include <vector>

#include "gpu_fixture.h"
#include "vl_render/host_pictures.h"

namespace vl_render {
namespace {

struct Placement {
  const char* name;
  std::uint32_t picture_width, picture_height;
  vl::Rect uv, dst;
  bool mirror;
};

Frame framed(const GpuTexture& t, const Placement& at) {
  Frame f;
  f.width = 480;
  f.height = 270;
  f.background.kind = FrameBackground::Solid{{0.2f, 0.3f, 0.4f, 1}};
  Layer::Camera picture;  // a plain picture as the screen is, and one that can be mirrored
  picture.texture = t;
  picture.uv = at.uv;
  picture.dst = at.dst;
  picture.mirror = at.mirror;
  picture.radius = 6;
  f.layers.push_back(Layer{picture});
  return f;
}

TEST(PictureFill, MatchesTheRasteriserWithinALevel) {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  const Placement placements[] = {
      {"scaled down", 576, 324, {0, 0, 1, 1}, {40.3, 22.7, 400.2, 225.9}, false},
      {"down more than twice", 1280, 720, {0, 0, 1, 1}, {-30.3, -10.6, 520, 292.5}, false},
      {"scaled up, off the frame", 320, 180, {0, 0, 1, 1}, {-100, -60, 800, 450}, false},
      {"part of the picture", 640, 360, {0.1, 0.2, 0.9, 0.7}, {12.5, 8.25, 450, 250}, false},
      {"mirrored", 400, 240, {0, 0, 1, 1}, {30, 20, 420.5, 230.25}, true},
      {"one to one", 256, 128, {0, 0, 1, 1}, {100, 60, 256, 128}, false},
  };
  std::mt19937 random(7);
  for (const Placement& at : placements) {
    SCOPED_TRACE(at.name);
    // Noise: neighbours differ by up to 255, where a rounding apart shows most.
    std::pmr::vector<std::uint8_t> picture(std::size_t{at.picture_width} * at.picture_height * 4, memory.get());
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = i % 4 == 3 ? 255 : std::uint8_t(random());
    auto in_place = memory->texture_over(picture, at.picture_width, at.picture_height, "in place");
    ASSERT_TRUE(in_place);
    const GpuTexture uploaded = testing::texture_of(at.picture_width, at.picture_height,
                                                    std::vector<std::uint8_t>(picture.begin(), picture.end()));
    Compositor c = testing::make_compositor();
    const auto filled = testing::render_and_read(c, framed(*in_place, at));
    const auto drawn = testing::render_and_read(c, framed(uploaded, at));
    ASSERT_EQ(filled.size(), drawn.size());
    int worst = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < filled.size(); ++i) {
      const int d = std::abs(int(filled[i]) - int(drawn[i]));
      worst = std::max(worst, d);
      differing += d != 0;
    }
    EXPECT_LE(worst, 1);
    // Most pixels match exactly: the fill follows the rasteriser's rounding, not just its sums.
    EXPECT_LT(differing, filled.size() / 5);
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*in_place));
  }
}

// What an opaque quad over the screen writes is left out of the fill: the target keeps the
// last frame's pixels there until that quad draws over them. A quad that lets them show
// (see-through, or partly off the screen) must not leave them out. A large blur of the screen
// right over it is filled on the CPU too, from its downscaled copy.
TEST(PictureFill, WhatAnOpaqueQuadCoversShowsOnlyThatQuad) {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  const Placement screen{"screen", 320, 180, {0, 0, 1, 1}, {20.5, 10.25, 440, 248}, false};
  std::pmr::vector<std::uint8_t> picture(std::size_t{screen.picture_width} * screen.picture_height * 4, memory.get());
  std::mt19937 random(11);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = i % 4 == 3 ? 255 : std::uint8_t(random());
  auto in_place = memory->texture_over(picture, screen.picture_width, screen.picture_height, "in place");
  ASSERT_TRUE(in_place);
  const GpuTexture uploaded = testing::texture_of(screen.picture_width, screen.picture_height,
                                                  std::vector<std::uint8_t>(picture.begin(), picture.end()));
  const GpuTexture camera = testing::solid_texture(32, 32, {30, 200, 90, 255});
  struct Over {
    const char* name;
    Layer layer;  // a blur mask's picture is the frame's screen
  };
  const vl::Rect blurred{60, 20, 320, 220};
  const Layer::Mask::Blur blur{{}, {(blurred.x - 20.5) / 440, (blurred.y - 10.25) / 248, blurred.width / 440,
                                    blurred.height / 248},
                               {0, 0, 1, 1}, blurred, 16, {0.2f, 0.3f, 0.8f, 1}, 0.25f};
  const Over overs[] = {
      {"a large blur of the screen", Layer{Layer::Mask{12, blur}}},
      {"an opaque solid", Layer{Layer::Solid{{100, 60, 200, 120}, {0.9f, 0.1f, 0.1f, 1}, 0, {}}}},
      {"a see-through solid", Layer{Layer::Solid{{100, 60, 200, 120}, {0.9f, 0.1f, 0.1f, 0.5f}, 0, {}}}},
      {"a rounded picture", Layer{Layer::Camera{camera, {0, 0, 1, 1}, {150.5, 40.5, 120, 90}, 20, false, {}, {}, {}}}},
      {"a picture partly off the screen", Layer{Layer::Camera{camera, {0, 0, 1, 1}, {380, 150, 90, 100}, 0, false, {}, {}, {}}}},
  };
  for (const Over& over : overs) {
    SCOPED_TRACE(over.name);
    Compositor c = testing::make_compositor();
    // A first frame leaves white where the next one's screen lies.
    Frame white;
    white.width = 480;
    white.height = 270;
    white.background.kind = FrameBackground::Solid{{1, 1, 1, 1}};
    testing::render_and_read(c, white);
    Frame filled = framed(*in_place, screen), drawn = framed(uploaded, screen);
    filled.layers.push_back(over.layer);
    drawn.layers.push_back(over.layer);
    if (auto* mask = std::get_if<Layer::Mask>(&filled.layers.back().kind)) {
      std::get<Layer::Mask::Blur>(mask->kind).texture = *in_place;
      std::get<Layer::Mask::Blur>(std::get<Layer::Mask>(drawn.layers.back().kind).kind).texture = uploaded;
    }
    const auto filled_pixels = testing::render_and_read(c, filled);
    const auto drawn_pixels = testing::render_and_read(c, drawn);
    ASSERT_EQ(filled_pixels.size(), drawn_pixels.size());
    int worst = 0;
    for (std::size_t i = 0; i < filled_pixels.size(); ++i) {
      worst = std::max(worst, std::abs(int(filled_pixels[i]) - int(drawn_pixels[i])));
    }
    EXPECT_LE(worst, 1);
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*in_place));
  }
}

}  // namespace
}  // namespace vl_render
