// The screen picture filled on the CPU matches the rasteriser's own drawing of it within one
// level, scaled down and up, shifted by fractions of a pixel, cut to part of the picture,
// mirrored and running off the frame.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory_resource>
#include <random>
#include <vector>

#include "gpu_fixture.h"
#include "picture_fill.h"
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

// A picture's rows from a kept copy of its pixels, as a decoder's planes would give them.
class CopiedRows final : public PictureRowSource {
 public:
  CopiedRows(const std::vector<std::uint8_t>& pixels, std::uint32_t width) : pixels_(pixels), width_(width) {}
  void convert_row(std::uint32_t row, std::uint32_t from, std::uint32_t to, std::uint8_t* out) const override {
    const auto at = pixels_.begin() + std::ptrdiff_t((std::size_t{row} * width_ + from) * 4);
    std::copy(at, at + std::ptrdiff_t(std::size_t{to - from} * 4), out);
  }

 private:
  const std::vector<std::uint8_t>& pixels_;
  std::uint32_t width_;
};

// A picture made only where read draws byte for byte as the whole picture does: the fill
// converts the rows and columns it samples, the rasteriser's edges and a blur of the screen
// (large enough for its copy, or drawn in one pass) have theirs made first. Memory never made
// keeps a marker, which would show where read.
TEST(PictureFill, APictureMadeWhereReadDrawsAsTheWholePicture) {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  const Placement placements[] = {
      {"scaled down", 576, 324, {0, 0, 1, 1}, {40.3, 22.7, 400.2, 225.9}, false},
      {"scaled up, off the frame", 320, 180, {0, 0, 1, 1}, {-100, -60, 800, 450}, false},
      {"part of the picture, zoomed", 640, 360, {0.3, 0.25, 0.6, 0.55}, {12.5, 8.25, 450, 250}, false},
      {"mirrored", 400, 240, {0, 0, 1, 1}, {30, 20, 420.5, 230.25}, true},
      {"odd height and offsets", 336, 179, {0.013, 0.021, 0.987, 0.99}, {17.37, 11.61, 431.3, 241.7}, false},
  };
  const vl::Rect blurred{60, 20, 320, 220};
  struct Over {
    const char* name;
    std::optional<Layer> layer;  // a blur's picture is the frame's screen
  };
  const Over overs[] = {
      {"alone", std::nullopt},
      {"an opaque solid over it", Layer{Layer::Solid{{100, 60, 200, 120}, {0.9f, 0.1f, 0.1f, 1}, 0, {}}}},
      {"a blur of it", Layer{Layer::Mask{12, Layer::Mask::Blur{{}, {0.1, 0.1, 0.6, 0.7}, {0, 0, 1, 1}, blurred, 16,
                                                               {0.2f, 0.3f, 0.8f, 1}, 0.25f}}}},
      {"a small blur of it", Layer{Layer::Mask{4, Layer::Mask::Blur{{}, {0.4, 0.3, 0.1, 0.12}, {0.35, 0.25, 0.3, 0.3},
                                                                    {200, 100, 40, 30}, 5, {0, 0, 0, 1}, 0}}}},
  };
  constexpr std::uint8_t kNeverMade = 0x5a;
  std::mt19937 random(13);
  for (const Placement& at : placements) {
    SCOPED_TRACE(at.name);
    std::vector<std::uint8_t> noise(std::size_t{at.picture_width} * at.picture_height * 4);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = i % 4 == 3 ? 255 : std::uint8_t(random());
    std::pmr::vector<std::uint8_t> whole(noise.begin(), noise.end(), memory.get());
    std::pmr::vector<std::uint8_t> where_read(noise.size(), kNeverMade, memory.get());
    auto whole_texture = memory->texture_over(whole, at.picture_width, at.picture_height, "whole");
    auto read_texture = memory->texture_over(where_read, at.picture_width, at.picture_height, "made where read");
    ASSERT_TRUE(whole_texture && read_texture);
    const auto rows = std::make_shared<const CopiedRows>(noise, at.picture_width);
    for (const Over& over : overs) {
      SCOPED_TRACE(over.name);
      for (const int widest : {0, 1, 2}) {
        SCOPED_TRACE("steps up to " + std::to_string(widest));
        cap_fill_steps(widest);
        Frame want = framed(*whole_texture, at), got = framed(*read_texture, at);
        if (over.layer) {
          want.layers.push_back(*over.layer);
          got.layers.push_back(*over.layer);
          if (auto* mask = std::get_if<Layer::Mask>(&want.layers.back().kind)) {
            std::get<Layer::Mask::Blur>(mask->kind).texture = *whole_texture;
            std::get<Layer::Mask::Blur>(std::get<Layer::Mask>(got.layers.back().kind).kind).texture = *read_texture;
          }
        }
        ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*read_texture));
        std::fill(where_read.begin(), where_read.end(), kNeverMade);
        HostPictureMemory::make_where_read(*read_texture, rows);
        Compositor c = testing::make_compositor();
        const auto drawn = testing::render_and_read(c, want);
        const auto filled = testing::render_and_read(c, got);
        ASSERT_EQ(drawn.size(), filled.size());
        EXPECT_TRUE(drawn == filled);
        if (!over.layer || !std::holds_alternative<Layer::Mask>(over.layer->kind)) {
          // Only the texels under the edges were made: most of the picture never was.
          EXPECT_GT(std::size_t(std::count(where_read.begin(), where_read.end(), kNeverMade)), where_read.size() / 2);
        }
      }
    }
    cap_fill_steps(2);
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*read_texture));
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*whole_texture));
  }
}

// Each step width writes what the plain step does, byte for byte, over boxes of every width
// up to past the widest steps' (so each leaves every count of tail columns), with and without
// a hole that splits rows at odd columns, from a picture in memory and one made from rows.
TEST(PictureFill, EveryStepWidthFillsAsThePlainStep) {
  constexpr std::uint32_t kPictureWidth = 173, kPictureHeight = 97, kTargetWidth = 160, kTargetHeight = 48;
  std::mt19937 random(17);
  std::vector<std::uint8_t> noise(std::size_t{kPictureWidth} * kPictureHeight * 4);
  for (std::uint8_t& b : noise) b = std::uint8_t(random());
  const PictureRows picture{noise.data(), std::size_t{kPictureWidth} * 4, kPictureWidth, kPictureHeight};
  const CopiedRows rows(noise, kPictureWidth);
  struct Scale {
    const char* name;
    std::array<float, 4> uv, dst;
    std::uint32_t mirror;
  };
  const Scale scales[] = {
      {"scaled down", {0, 0, 1, 1}, {1.3f, 0.7f, 150.2f, 46.6f}, 0},
      {"zoomed in, mirrored", {0.2f, 0.1f, 0.7f, 0.6f}, {-3.4f, -2.2f, 161.9f, 51.3f}, 1},
  };
  BandWorkers workers(2);
  for (const Scale& scale : scales) {
    SCOPED_TRACE(scale.name);
    Params p;
    p.mode = 1;
    p.uv = scale.uv;
    p.dst = scale.dst;
    p.mirror = scale.mirror;
    for (std::int32_t columns = 1; columns <= 40; ++columns) {
      for (const bool with_hole : {false, true}) {
        SCOPED_TRACE("columns " + std::to_string(columns) + (with_hole ? ", hole" : ""));
        const PixelBox box{5, 3, 5 + columns, 45};
        const PixelBox hole = with_hole ? PixelBox{8 + columns / 3, 10, 9 + columns / 2, 30} : PixelBox{};
        for (const bool from_rows : {false, true}) {
          const auto fill = [&](int widest) {
            std::vector<std::uint8_t> target(std::size_t{kTargetWidth} * kTargetHeight * 4, 0x5a);
            const TargetRows out{target.data(), std::size_t{kTargetWidth} * 4};
            cap_fill_steps(widest);
            if (from_rows) start_picture_fill(rows, kPictureWidth, kPictureHeight, p, box, hole, out, workers);
            else start_picture_fill(picture, p, box, hole, out, workers);
            workers.finish();
            return target;
          };
          const std::vector<std::uint8_t> plain = fill(0);
          for (const int widest : {1, 2}) EXPECT_TRUE(fill(widest) == plain) << "steps up to " << widest;
        }
      }
    }
  }
  cap_fill_steps(2);
}

}  // namespace
}  // namespace vl_render
