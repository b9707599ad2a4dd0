// The bar window's shape in pixels.
#include "app/window_shape.h"

#include <gtest/gtest.h>

namespace vorelle::app {
namespace {

TEST(WindowShape, PointsToPixels) {
  const auto px = to_pixels({{ui::Rect{{100, 620}, {1100, 702}}, 10},
                             {ui::Rect{{5, 5}, {5, 50}}, 10},          // no width: left out
                             {ui::Rect{{0.2f, 0.2f}, {0.3f, 0.3f}}, 0}},  // at least one pixel
                            1.5f);
  ASSERT_EQ(px.size(), 2u);
  EXPECT_EQ(px[0], (RoundRect{150, 930, 1650, 1053, 30}));
  EXPECT_EQ(px[1], (RoundRect{0, 0, 1, 1, 0}));
}

}  // namespace
}  // namespace vorelle::app
