// What lies under the screen picture (the background, the screen's shadow) is drawn once into
// a kept layer while frames draw it alike, and copied from there: every frame, from the layer
// or after a change that drops it, equals the same frame drawn by a compositor that never
// kept one.

#include <gtest/gtest.h>

#include <memory_resource>
#include <vector>

#include "gpu_fixture.h"
#include "vl_render/host_pictures.h"

namespace vl_render {
namespace {

constexpr std::uint32_t kWidth = 320, kHeight = 180;
constexpr std::uint32_t kPictureWidth = 256, kPictureHeight = 144;

struct Scene {
  FrameBackground background;
  vl::Rect screen_dst{32, 18, 256, 144};
  vl::Rect camera_dst{250, 120, 56, 48};
  FramePoint cursor_at{150.5, 80.25};
  float cursor_turn = 0;
};

Frame frame_of(const Scene& scene, const GpuTexture& screen, const GpuTexture& camera, const GpuTexture& cursor) {
  Frame f;
  f.width = kWidth;
  f.height = kHeight;
  f.background = scene.background;
  Layer::Screen s;
  s.texture = screen;
  s.uv = {0, 0, 1, 1};
  s.dst = scene.screen_dst;
  s.radius = 9;
  s.shadow = DropShadow{{0, 0, 0, 1}, {2, 5}, 14, 0.6f, 0};
  s.border = Border{2, {1, 1, 1, 0.5f}};
  Layer::Camera c;
  c.texture = camera;
  c.uv = {0, 0, 1, 1};
  c.dst = scene.camera_dst;
  c.radius = 24;
  c.shadow = DropShadow{{0, 0, 0, 1}, {0, 3}, 8, 0.5f, 0};
  f.layers = {Layer{s}, Layer{c}, Layer{Layer::Cursor{cursor, {scene.cursor_at.x, scene.cursor_at.y, 16, 16}, scene.cursor_at,
                                                                 scene.cursor_turn, 1}}};
  return f;
}

LinearGradient two_stops(float red) {
  return {{{red, 0.2f, 0.5f, 1, 0}, {0.1f, 0.6f, 0.3f, 1, 1}}, {0, 0}, {1, 1}};
}

std::vector<std::uint8_t> noise(std::size_t bytes, unsigned seed) {
  std::vector<std::uint8_t> px(bytes);
  for (std::size_t i = 0; i < bytes; ++i) px[i] = i % 4 == 3 ? 255 : std::uint8_t((i * 2654435761u + seed * 977u) >> 7);
  return px;
}

TEST(KeptLayer, EveryFrameEqualsOneDrawnWithoutIt) {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!memory) GTEST_SKIP() << "the layer is kept only where the CPU fills the screen picture";
  std::pmr::vector<std::uint8_t> picture(std::size_t{kPictureWidth} * kPictureHeight * 4, memory.get());
  const auto screen = memory->texture_over(picture, kPictureWidth, kPictureHeight, "screen");
  ASSERT_TRUE(screen);
  // As a decoder writes its picture: once the frames that sample it are drawn.
  const auto write_picture = [&](unsigned seed) {
    ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*screen));
    const std::vector<std::uint8_t> px = noise(picture.size(), seed);
    std::copy(px.begin(), px.end(), picture.begin());
  };
  const GpuTexture camera = testing::texture_of(64, 48, noise(64 * 48 * 4, 2));
  const GpuTexture cursor = testing::solid_texture(16, 16, {200, 40, 40, 220});
  const GpuTexture wallpaper = testing::texture_of(160, 120, noise(160 * 120 * 4, 3));

  struct Step {
    const char* what;
    Scene scene;
    bool reused;  // whether the frame comes from the kept layer, made on a second frame alike
    unsigned rewrite_wallpaper = 0;  // above 0: the wallpaper's pixels are written anew first
    unsigned screen_seed = 1;
  };
  Scene gradient{FrameBackground{FrameBackground::Gradient{two_stops(0.8f)}}};
  // What is drawn over the screen moves out over what lies around it while that holds: the
  // camera and its shadow across the screen's edge, the cursor turned beside the screen.
  Scene moved = gradient;
  moved.camera_dst = {200, 100, 56, 48};
  moved.cursor_at = {14.25, 60.5};
  moved.cursor_turn = 0.6f;
  Scene moved_on = moved;
  moved_on.camera_dst = {270, 130, 56, 48};
  moved_on.cursor_at = {300.5, 150};
  Scene zoomed = gradient;
  zoomed.screen_dst = {10, 4, 300, 168.75};
  Scene laid_out = zoomed;
  laid_out.screen_dst = {80, 30, 200, 112.5};
  laid_out.camera_dst = {16, 110, 56, 48};
  Scene recoloured = laid_out;
  recoloured.background.kind = FrameBackground::Gradient{two_stops(0.3f)};
  Scene pictured = laid_out;
  pictured.background.kind = FrameBackground::Image{wallpaper};
  const std::vector<Step> steps = {
      {"first frame", gradient, false},
      {"second alike: the layer is made and used", gradient, true},
      {"third alike", gradient, true},
      {"the screen picture changes, nothing under it", gradient, true, 0, 4},
      {"the camera and the cursor move over what lies around the screen", moved, true},
      {"they move on", moved_on, true},
      {"they hold", moved_on, true},
      {"they go back", gradient, true},
      {"a zoom step", zoomed, false},
      {"the zoom holds", zoomed, true},
      {"the zoom holds on", zoomed, true},
      {"the layout changes", laid_out, false},
      {"the layout holds", laid_out, true},
      {"the layout holds on", laid_out, true},
      {"the background's colours change", recoloured, false},
      {"back to the first colours", laid_out, false},
      {"a wallpaper", pictured, false},
      {"the wallpaper holds", pictured, true},
      {"the wallpaper holds on", pictured, true},
      {"the wallpaper's picture is written anew", pictured, false, 5},
      {"the new picture holds", pictured, true},
      {"the new picture holds on", pictured, true},
  };
  // The step's frame, its pictures written first as it says.
  const auto frame_for = [&](const Step& step) {
    if (step.rewrite_wallpaper) {
      EXPECT_TRUE(testing::test_gpu().write_rgba(wallpaper, noise(160 * 120 * 4, step.rewrite_wallpaper)));
    }
    write_picture(step.screen_seed);
    return frame_of(step.scene, *screen, camera, cursor);
  };
  Compositor kept = testing::make_compositor();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const Frame frame = frame_for(step);
    const auto from_kept = testing::render_and_read(kept, frame);
    EXPECT_EQ(kept.reused_kept_layer(), step.reused);
    Compositor fresh = testing::make_compositor();
    const auto drawn = testing::render_and_read(fresh, frame);
    EXPECT_FALSE(fresh.reused_kept_layer());
    EXPECT_TRUE(from_kept == drawn) << "the frames differ";
  }
  // Again with every frame held, as a transition keeps the frame it starts from: the frames
  // then go to two targets in turn, each holding what lay around the screen in its own last
  // frame, not in the frame just before.
  Compositor alternating = testing::make_compositor();
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(steps[k].what);
    Frame frame = frame_for(steps[k]);
    Compositor fresh = testing::make_compositor();
    const auto drawn = testing::render_and_read(fresh, frame);
    frame.hold_id = k + 1;
    EXPECT_TRUE(testing::render_and_read(alternating, frame) == drawn) << "the frames differ";
  }
  ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*screen));
}

}  // namespace
}  // namespace vl_render
