// Where the start actions' overlays and windows go.
#include "app/screens/start_rules.h"

#include <gtest/gtest.h>

namespace vorelle::screens {
namespace {

TEST(StartRules, AreaDisplayAndPermissionsPosition) {
  // The two corners become an origin and a size: 740 - 100 = 640 wide and 460 - 100 = 360 high.
  const auto a = area_from_corners({100, 100}, {740, 460});
  EXPECT_EQ(std::tuple(a.x, a.y, a.width, a.height), std::tuple(100.0, 100.0, 640.0, 360.0));
  vl_capture::DisplayInfo d1, d2;
  d1.id = 1;
  d2.id = 2;
  d2.is_primary = true;
  // The primary display wins even when listed second; with no primary the first is taken, and an
  // empty list gives nothing.
  EXPECT_EQ(overlay_display({d1, d2})->id, 2u);
  EXPECT_EQ(overlay_display({d1})->id, 1u);
  EXPECT_FALSE(overlay_display({}));
  EXPECT_EQ(permissions_window_position(ui::Vec2{1920, 1080}), (ui::Vec2{720, 250}));
  EXPECT_EQ(permissions_window_position(ui::Vec2{1000, 580}).y, 0);
  // An unknown display size gives the same position as 1920 x 1080.
  EXPECT_EQ(permissions_window_position(std::nullopt), (ui::Vec2{720, 250}));
}

}  // namespace
}  // namespace vorelle::screens
