#include "vl_engine/camera/aspect_ratio.h"
#include "vl_engine/camera/zoom_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl_engine::camera {
namespace {

const vl_project::Spring kScreenSpring{125, 12, 1.5, true, 0.002};

// A 1600 x 900 viewport at (100, 50) with the screen filling it.
CanvasLayout layout() {
  CanvasLayout l;
  l.canvas = {0, 0, 1800, 1000};
  l.screen_frame = {100, 50, 1600, 900};
  l.screen_content = {100, 50, 1600, 900};
  return l;
}

CameraZoom zoom(double start, double end, double level = 2, std::string type = "follow-click-groups",
                std::optional<Vec2> point = std::nullopt) {
  vl_project::Zoom z;
  z.type = vl_json::KeptEnum<vl_project::ZoomType>(type);
  z.zoom = level;
  z.source_start_ms = start;
  z.source_end_ms = end;
  if (point) z.manual_target_point = vl_project::Point{point->first, point->second};
  return camera_zoom(z, {});
}

TEST(ZoomCamera, ZoomInForce) {
  ZoomCamera cam = ZoomCamera::make({zoom(5000, 6000, 3), zoom(1000, 3000, 2), zoom(2000, 4000, 4)}, kScreenSpring,
                                    layout(), false);
  EXPECT_EQ(cam.zooms.front().start_ms, 1000);  // sorted by start
  EXPECT_EQ(cam.zoom_at(999), nullptr);
  EXPECT_EQ(cam.zoom_at(2500)->level, 2);  // of two overlapping zooms the earlier start wins
  EXPECT_EQ(cam.zoom_at(3000)->level, 4);  // the end is excluded
  EXPECT_EQ(cam.zoom_at(4650), nullptr);
  cam.start_early = true;
  EXPECT_EQ(cam.zoom_at(4650)->level, 3);  // 350 ms early
  EXPECT_EQ(cam.zoom_at(4649), nullptr);
}

TEST(ZoomCamera, TargetPlacement) {
  ZoomCamera cam = ZoomCamera::make({zoom(0, 1000, 2, "manual", Vec2{0, 0}), zoom(1000, 2000, 2, "manual", Vec2{1, 1}),
                                     zoom(2000, 3000, 2, "manual"), zoom(3000, 4000, 0.5),
                                     zoom(5000, 6000, std::nan(""))},
                                    kScreenSpring, layout(), false);
  struct Case { double t; CameraTarget want; };
  const Case cases[] = {
      {500, {100, 50, 3200, 1800, false}},                 // the left and top edges stay
      {1500, {100 - 1600, 50 - 900, 3200, 1800, false}},   // right and bottom edges meet the viewport's
      {2500, {100 - 800, 50 - 450, 3200, 1800, false}},    // no point: the centre
      {3500, {100, 50, 1600, 900, false}},                 // a level below 1 counts as 1
      {4500, {100, 50, 1600, 900, false}},                 // no zoom
      {5500, {100, 50, 1600, 900, false}},                 // a level that is not a number counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(cam.target(c.t, {0.9, 0.1}), c.want);
  }
  // A screen smaller than the viewport is centred.
  cam.layout.screen_content.width = 800;
  cam.layout.screen_content.height = 450;
  EXPECT_EQ(cam.target(4500, {0, 0}), (CameraTarget{500, 275, 800, 450, false}));
}

TEST(ZoomCamera, FollowsThePath) {
  CameraZoom z = zoom(0, 1000);
  z.path = {{{0, 0}, {1, 1}}, 0};
  ZoomCamera cam = ZoomCamera::make({z}, kScreenSpring, layout(), false);
  const CameraTarget t = cam.target(5, {0.5, 0.5});  // half way between the two points
  EXPECT_DOUBLE_EQ(t.x, 100 + 800 - 0.5 * 3200);
  EXPECT_EQ(cam.target(400, {}).x, 100 - 1600);  // past the last point
}

TEST(ZoomCamera, StepsSnapFirstThenSmooth) {
  CameraZoom instant = zoom(2000, 3000);
  instant.instant = true;
  ZoomCamera cam = ZoomCamera::make({zoom(1000, 2000, 2, "manual"), instant}, kScreenSpring, layout(), false);
  EXPECT_EQ(cam.step(0, {0.5, 0.5}, 16).rect, (vl::Rect{100, 50, 1600, 900}));
  EXPECT_TRUE(cam.initialized);
  const vl::Rect moving = cam.step(1000, {0.5, 0.5}, 16).rect;
  EXPECT_GT(moving.width, 1600);
  EXPECT_LT(moving.width, 3200);
  EXPECT_EQ(cam.step(2000, {0.5, 0.5}, 16).rect, (vl::Rect{-700, -400, 3200, 1800}));  // instant: exact
  const vl::Rect back = cam.step(3000, {0.5, 0.5}, 16).rect;
  EXPECT_LT(back.width, 3200);
  EXPECT_GT(back.width, 1600);
}

TEST(AspectRatio, Parse) {
  struct Case { const char* text; std::optional<double> want; };
  const Case cases[] = {{"16:9", 16.0 / 9}, {"4/3", 4.0 / 3}, {" 2.35 : 1 ", 2.35}, {"1e1:5", 2.0},
                        {"auto", std::nullopt}, {"16x9", std::nullopt}, {"0:1", std::nullopt},
                        {"-4:3", std::nullopt}, {"16:9:1", std::nullopt}, {":9", std::nullopt},
                        {"16:", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_aspect_ratio(c.text), c.want);
  }
}

}  // namespace
}  // namespace vl_engine::camera
