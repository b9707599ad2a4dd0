#include "vl_session/zoom_plans.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_session {
namespace {

using vl_engine::camera::FollowPath;
using vl_engine::camera::Vec2;
using vl_project::Rect;
using vl_project::Zoom;

Zoom zoom(std::string type, double start, double end, double level = 2, bool disabled = false) {
  Zoom z;
  z.id = type + std::to_string(start);
  z.type = vl_json::KeptEnum<vl_project::ZoomType>(type);
  z.source_start_ms = start;
  z.source_end_ms = end;
  z.zoom = level;
  z.is_disabled = disabled;
  return z;
}

CanvasLayoutEntry entry(double start, Rect crop01, double screen_w, double screen_h) {
  CanvasLayoutEntry e;
  e.start_ms = start;
  e.crop01 = crop01;
  e.layout.canvas = {0, 0, 1600, 1000};
  e.layout.screen_content = {0, 0, screen_w, screen_h};
  return e;
}

struct FollowCall {
  double start, end;
  Rect crop;
  Vec2 visible;
};

TEST(ZoomPlans, PlansUsableRangesInTheCropInForce) {
  std::vector<FollowCall> calls;
  const FollowPathFn follow = [&](double start, double end, const Rect& crop, Vec2 visible) {
    calls.push_back({start, end, crop, visible});
    return FollowPath{{{0.5, 0.5}}, start};
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Zoom kept = zoom("follow-click-groups", 100, 900);
  kept.extra.insert("unknownKey", "travels along");
  const std::vector<Zoom> zooms = {
      kept,
      zoom("follow-click-groups", 1000, 2000, 2, true),  // disabled
      zoom("follow-click-groups", 3000, 3000),           // empty
      zoom("follow-click-groups", nan, 4000),            // not a number
      zoom("manual", 4000, 5000),
      zoom("follow-click-groups", 4999, 6000, 0.5),      // before the second entry
      zoom("follow-click-groups", 5000, 6000, 1),        // exactly at it
  };
  const std::vector<CanvasLayoutEntry> entries = {entry(0, {0, 0, 1, 1}, 1600, 1000),
                                                  entry(5000, {0.25, 0.5, 0.5, 0.5}, 800, 400)};
  const auto plans = zoom_plans(zooms, entries, 1920, 1080, follow);

  ASSERT_EQ(plans.size(), 4u);
  EXPECT_EQ(plans[0].zoom, kept);  // every field, the unknown keys included
  EXPECT_EQ(plans[0].path, (FollowPath{{{0.5, 0.5}}, 100}));
  EXPECT_EQ(plans[1].zoom.type, "manual");
  EXPECT_EQ(plans[1].path, FollowPath{});
  ASSERT_EQ(calls.size(), 3u);  // none for the manual range

  // Zoom 2 on a screen that fills the canvas shows half of it on both axes.
  EXPECT_EQ(calls[0].crop, (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(calls[0].visible, (Vec2{0.5, 0.5}));
  EXPECT_EQ(calls[0].end, 900);
  // Zoom 0.5 counts as 1; the range starts before the second entry.
  EXPECT_EQ(calls[1].crop, (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(calls[1].visible, (Vec2{1, 1}));
  // At the second entry: its crop, and a screen smaller than the canvas (capped at 1).
  EXPECT_EQ(calls[2].crop, (Rect{480, 540, 960, 540}));
  EXPECT_EQ(calls[2].visible, (Vec2{1, 1}));
}

TEST(ZoomPlans, VisibleFractionOfASmallScreenAtZoom3) {
  Vec2 seen;
  const FollowPathFn follow = [&](double, double, const Rect&, Vec2 visible) {
    seen = visible;
    return FollowPath{};
  };
  const std::vector<CanvasLayoutEntry> entries = {entry(0, {0, 0, 1, 1}, 1200, 800)};
  const auto plans = zoom_plans(std::vector{zoom("follow-click-groups", 0, 10, 3)}, entries, 100, 100, follow);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_DOUBLE_EQ(seen.first, 1600.0 / 3600);
  EXPECT_DOUBLE_EQ(seen.second, 1000.0 / 2400);
  EXPECT_TRUE(zoom_plans({}, entries, 100, 100, follow).empty());
}

}  // namespace
}  // namespace vl_session
