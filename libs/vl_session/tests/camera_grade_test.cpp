// The project's colour grade as the camera layer hands it to the compositor.
#include <gtest/gtest.h>

#include <array>

#include "vl_session/camera_layer.h"

namespace vl_session {
namespace {

using vl_project::ColorGrade;
using vl_render::CameraGrade;

// The seed differs from the default and the grade still counts as neutral, so the seed alone never
// makes a grade worth applying.
TEST(CameraGrade, NeutralProjectGradeGivesTheNeutralGrade) {
  const CameraGrade g = camera_grade_from(ColorGrade{}, 0, 0, 0, 5);
  CameraGrade neutral;
  neutral.grain_seed = 5;
  EXPECT_EQ(g, neutral);
  EXPECT_TRUE(g.is_neutral());
}

TEST(CameraGrade, ConvertsEveryValueIntoShaderUnits) {
  ColorGrade in;
  // The fourth value is the master, added to each channel before clamping: 0.5 + 0.3 = 0.8, -0.2 +
  // 0.3 = 0.1, and 0.9 + 0.3 = 1.2 is cut to 1.
  in.lift = {0.5, -0.2, 0.9, 0.3};
  in.gamma = {0, 0, 3, -1};  // exponents: master -1 darkens to 2; 3 - 1 = 2 brightens to 1/3
  // Master and channel add up here too, with a ceiling of 4: 5 + 1 gives 4.
  in.gain = {0.5, 1, 5, 1};
  // The offset master rests at 25 and moves by fiftieths: (75 - 25) / 50 = 1. The channels become
  // 0 + 1 = 1, 0.5 + 1 cut to 1, and -2 + 1 = -1.
  in.offset = {0, 0.5, -2, 75};
  // Temperature, tint, shadows and highlights are divided by 100 and held within -1 to 1, so 250
  // becomes 1 and -120 becomes -1.
  in.temperature = 250;
  in.tint = -40;
  in.contrast = 1.5;
  in.pivot = 2;
  in.color_boost = 30;
  in.shadows = -120;
  in.highlights = 10;
  in.saturation = 100;
  in.hue = 75;
  // The table mix of 1.5 is cut to 1 and the sharpening of -1 is raised to 0.
  const CameraGrade g = camera_grade_from(in, 1.5, 0.25, -1, 12);
  EXPECT_EQ(g.lift, (std::array<float, 3>{0.8f, 0.1f, 1}));
  EXPECT_EQ(g.gamma, (std::array<float, 3>{2, 2, 1.0f / 3}));
  EXPECT_EQ(g.gain, (std::array<float, 3>{1.5f, 2, 4}));
  EXPECT_EQ(g.offset, (std::array<float, 3>{1, 1, -1}));
  EXPECT_EQ(g.temperature, 1);
  EXPECT_FLOAT_EQ(g.tint, -0.4f);
  EXPECT_EQ(g.contrast, 1.5f);
  EXPECT_EQ(g.pivot, 1);
  EXPECT_FLOAT_EQ(g.color_boost, 0.3f);
  EXPECT_EQ(g.shadows, -1);
  EXPECT_FLOAT_EQ(g.highlights, 0.1f);
  EXPECT_EQ(g.saturation, 2);
  EXPECT_EQ(g.hue_turns, 0.25f);
  EXPECT_EQ(g.lut_mix, 1);
  EXPECT_EQ(g.grain, 0.25f);
  EXPECT_EQ(g.sharpen, 0);
  EXPECT_EQ(g.grain_seed, 12);
}

TEST(CameraGrade, WheelMastersAtTheirEdges) {
  struct Case {
    double gamma_master, offset_master;
    float exponent, offset;
  };
  // A master of -9 would give the exponent 1 + 9 = 10, which stops at 5; +1 gives 1 / (1 + 1) =
  // 0.5.
  for (const Case& c : {Case{-1, 75, 2, 1}, Case{1, 0, 0.5f, -0.5f}, Case{-9, 25, 5, 0}}) {
    SCOPED_TRACE(c.gamma_master);
    ColorGrade in;
    in.gamma[3] = c.gamma_master;
    in.offset[3] = c.offset_master;
    const CameraGrade g = camera_grade_from(in, 0, 0, 0, 0);
    EXPECT_EQ(g.gamma[1], c.exponent);
    EXPECT_EQ(g.offset[2], c.offset);
  }
}

TEST(CameraLayerGrade, LayerGradeDropsNeutralAndNeedsATableToMix) {
  // A mix of 0.8 without a table changes nothing, so no grade is returned; the same neutral grade
  // with a table must be kept.
  EXPECT_FALSE(camera_layer_grade(std::nullopt, false, 0.8, 0, 0, 40));
  EXPECT_FALSE(camera_layer_grade(ColorGrade{}, false, 0.8, 0, 0, 40));
  auto mixed = camera_layer_grade(ColorGrade{}, true, 0.8, 0, 0, 40);
  ASSERT_TRUE(mixed);
  EXPECT_FLOAT_EQ(mixed->lut_mix, 0.8f);
  EXPECT_EQ(mixed->grain_seed, 1);
  auto grain = camera_layer_grade(std::nullopt, false, 0, 0.5, 0.25, 33350);
  ASSERT_TRUE(grain);
  EXPECT_EQ(grain->grain, 0.5f);
  EXPECT_EQ(grain->sharpen, 0.25f);
  EXPECT_EQ(grain->grain_seed, 3);
}

}  // namespace
}  // namespace vl_session
