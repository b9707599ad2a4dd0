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

}  // namespace
}  // namespace vl_render
