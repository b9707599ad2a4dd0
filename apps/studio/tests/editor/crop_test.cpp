// The crop rectangle's limits and edge drags.
#include "app/editor/crop.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {

TEST(Crop, ClampAndEdgeDrags) {
  using editor::Crop;
  EXPECT_EQ(editor::clamp_crop({0.9, -0.2, 0.5, 0.02}), (Crop{0.5, 0, 0.5, 0.05}));
  const Crop c{0.2, 0.2, 0.5, 0.5};
  EXPECT_DOUBLE_EQ(editor::drag_crop(1, 0, c, -2, 0).w, 0.05);  // right edge far left
  const Crop left = editor::drag_crop(-1, 0, c, -1, 0);          // left edge past 0
  EXPECT_DOUBLE_EQ(left.x, 0);
  EXPECT_DOUBLE_EQ(left.x + left.w, 0.7);
  EXPECT_EQ(editor::drag_crop(0, 0, c, 0.6, 0), (Crop{0.5, 0.2, 0.5, 0.5}));  // a move is clamped
  const Crop bottom = editor::drag_crop(0, 1, c, 0, 0.1);
  EXPECT_DOUBLE_EQ(bottom.h, 0.6);
}

}  // namespace
}  // namespace vorelle::editor
