// A title over the screen picture filled on the CPU is blended there too where it lands at its
// own size: the frame is the one the rasteriser draws, to the byte, wherever the title lies by
// fractions of a pixel, cut to its rows, partly off the screen or under another quad.

#include <gtest/gtest.h>

#include <memory_resource>
#include <random>
#include <vector>

#include "gpu_fixture.h"
#include "vl_render/host_pictures.h"

namespace vl_render {
namespace {

constexpr std::uint32_t kBlendWidth = 480, kBlendHeight = 270, kTitleWidth = 161, kTitleHeight = 53;

// Premultiplied noise with clear and opaque texels among the rest, where roundings show most.
std::vector<std::uint8_t> title_pixels() {
  std::mt19937 random(11);
  std::vector<std::uint8_t> px(std::size_t{kTitleWidth} * kTitleHeight * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const unsigned pick = random() % 8;
    const auto a = std::uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : random());
    for (std::size_t c = 0; c < 3; ++c) px[i + c] = std::uint8_t(random() % (a + 1u));
    px[i + 3] = a;
  }
  return px;
}

TEST(TitleBlend, OverTheFilledScreenItDrawsTheRasterisersFrame) {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  std::mt19937 random(5);
  std::pmr::vector<std::uint8_t> screen(std::size_t{400} * 230 * 4, memory.get());
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = i % 4 == 3 ? 255 : std::uint8_t(random());
  auto in_place = memory->texture_over(screen, 400, 230, "screen");
  ASSERT_TRUE(in_place);
  const std::vector<std::uint8_t> pixels = title_pixels();
  auto kept = testing::test_gpu().upload_rgba_kept(kTitleWidth, kTitleHeight, pixels, "title");
  ASSERT_TRUE(kept);
  const GpuTexture uploaded = testing::texture_of(kTitleWidth, kTitleHeight, pixels);

  struct Case {
    const char* name;
    vl::Rect dst;
    std::vector<vl::Rect> rows;  // fractions of the title; none: all of it shows
    bool camera_over_it = false;
  };
  const Case cases[] = {
      {"on whole pixels", {100, 90, kTitleWidth, kTitleHeight}, {}},
      {"shifted by fractions", {76.32, 160.5, kTitleWidth, kTitleHeight}, {}},
      {"a weight near a rounding boundary", {120.0019531, 70.25, kTitleWidth, kTitleHeight}, {}},
      {"cut to two rows", {60.7, 100.25, kTitleWidth, kTitleHeight}, {{0, 0.1, 1, 0.3}, {0, 0.6, 1, 0.2}}},
      {"partly off the screen", {10.25, 200.75, kTitleWidth, kTitleHeight}, {}},
      {"under the camera's edge", {260.3, 30.8, kTitleWidth, kTitleHeight}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame_with = [&](const GpuTexture& title) {
      Frame f;
      f.width = kBlendWidth;
      f.height = kBlendHeight;
      f.background.kind = FrameBackground::Solid{{0.2f, 0.3f, 0.4f, 1}};
      Layer::Camera picture;  // a plain picture, as the screen is
      picture.texture = *in_place;
      picture.uv = {0, 0, 1, 1};
      picture.dst = {40, 20, 400, 230};
      picture.radius = 6;
      f.layers.push_back(Layer{picture});
      if (c.camera_over_it) {
        Layer::Solid camera;
        camera.dst = {350, 60, 80, 60};
        camera.color = {0.9f, 0.1f, 0.1f, 0.7f};
        camera.radius = 10;
        f.layers.push_back(Layer{camera});
      }
      Layer::Overlay overlay{title, {0, 0, 1, 1}, c.dst, 0, 1, 0, std::nullopt, std::nullopt, {}};
      if (!c.rows.empty()) {
        overlay.visible = vl::Rect{0, 0, 1, 1};
        overlay.visible_rows = c.rows;
      }
      f.layers.push_back(Layer{overlay});
      return f;
    };
    Compositor compositor = testing::make_compositor();
    const auto blended = testing::render_and_read(compositor, frame_with(*kept));
    const auto drawn = testing::render_and_read(compositor, frame_with(uploaded));
    ASSERT_EQ(blended.size(), drawn.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < blended.size(); ++i) {
      if (blended[i] != drawn[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at pixel (" << first / 4 % kBlendWidth << ", " << first / 4 / kBlendWidth << ")";
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*in_place));
  }
}

}  // namespace
}  // namespace vl_render
