#include <gtest/gtest.h>

#include <limits>

#include "vl_render/camera_grade.h"

namespace vl_render {
namespace {

TEST(CameraGrade, NeutralTestIgnoresOnlyTheSeed) {
  CameraGrade g;
  g.grain_seed = 996;
  EXPECT_TRUE(g.is_neutral());
  g.grain_seed = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(g.is_neutral());  // the seed must still be a number
  CameraGrade mixed;
  mixed.lut_mix = 0.01f;
  EXPECT_FALSE(mixed.is_neutral());
}

}  // namespace
}  // namespace vl_render
