/*
 * Checks the getter and setter pairs that sit between a stored clip or colour grade and the
 * numbers its controls show. Most tests build a plain value, call the free functions on it and
 * compare fields, so no window or frame is needed. The conversions covered are ratio to
 * hundredfold, milliseconds to seconds, and source span to timeline length through the clip's
 * speed. Odd input such as a missing style, zero speed or NaN has a fixed result.
 */
#include "app/editor/panels/sidebar/clip_sliders.h"
#include "app/editor/panels/sidebar/color_wheels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorelle {
namespace {

using vl_project::Clip;
constexpr double kAccessorNaN = std::numeric_limits<double>::quiet_NaN();

Clip span(double start, double end, double speed) {
  Clip c;
  c.source_start_ms = start;
  c.source_end_ms = end;
  c.speed = speed;
  return c;
}

TEST(ValueAccessors, TextSizeAndCornersShowHundredfoldRatios) {
  Clip c;
  EXPECT_EQ(sidebar::get_text_size(c), 6);  // no text style
  sidebar::set_text_size(c, 14);
  // Comparing the whole clip shows that the setter did not create a text style in order to hold
  // the size.
  EXPECT_EQ(c, Clip{});                   // nothing to set
  c.text = vl_project::TextStyle{};
  c.text->size_ratio = 0.08;
  EXPECT_DOUBLE_EQ(sidebar::get_text_size(c), 8);
  sidebar::set_text_size(c, 12);
  EXPECT_EQ(c.text->size_ratio, 0.12);
  c.corner_ratio = 0.05;
  EXPECT_DOUBLE_EQ(sidebar::get_corner_radius(c), 5);
  sidebar::set_corner_radius(c, 12);
  EXPECT_EQ(c.corner_ratio, 0.12);
}

TEST(ValueAccessors, PlainNumbersPassUnclamped) {
  Clip c;
  sidebar::set_clip_shadow(c, 3);
  sidebar::set_backdrop_blur(c, -1);
  sidebar::set_backdrop_dim(c, 0.25);
  EXPECT_EQ(sidebar::get_clip_shadow(c), 3);
  EXPECT_EQ(sidebar::get_backdrop_blur(c), -1);
  EXPECT_EQ(sidebar::get_backdrop_dim(c), 0.25);
}

TEST(ValueAccessors, AnimationLengthPrefersTheEntryAndSetsEveryAnimation) {
  Clip none;
  // With neither animation present the getter falls back to 0.45 s, and the setter below adds
  // none.
  EXPECT_EQ(sidebar::get_animation_length(none), 0.45);
  sidebar::set_animation_length(none, 1);
  EXPECT_FALSE(none.anim_in || none.anim_out);

  Clip exit_only;
  exit_only.anim_out = vl_project::ClipAnim{"fade", 800};
  EXPECT_EQ(sidebar::get_animation_length(exit_only), 0.8);
  sidebar::set_animation_length(exit_only, 1.5);
  EXPECT_EQ(exit_only.anim_out->duration_ms, 1500);
  EXPECT_FALSE(exit_only.anim_in);

  Clip both;
  both.anim_in = vl_project::ClipAnim{"rise", 300};
  both.anim_out = vl_project::ClipAnim{"fade", 900};
  // The entry's 300 ms wins over the exit's 900 ms, yet setting 0.6 s writes 600 ms to both.
  EXPECT_EQ(sidebar::get_animation_length(both), 0.3);
  sidebar::set_animation_length(both, 0.6);
  EXPECT_EQ(both.anim_in->duration_ms, 600);
  EXPECT_EQ(both.anim_out->duration_ms, 600);
}

TEST(ValueAccessors, ShownDurationIsTheTimelineLengthWithFloors) {
  struct Case {
    const char* what;
    Clip clip;
    double shown_s;
  };
  // The shown length is (end - start) / speed / 1000, so 4000 ms at speed 2 gives 2 s. Zero,
  // negative and NaN speeds all divide by 0.01: 30 ms becomes 3000 ms, or 3 s. A reversed or NaN
  // span gives 0.
  const Case cases[] = {
      {"plain", span(1000, 4000, 1), 3},
      {"double speed", span(0, 4000, 2), 2},
      {"speed 0 counts as 0.01", span(0, 30, 0), 3},
      {"negative speed", span(0, 30, -2), 3},
      {"speed not a number counts as 0.01", span(0, 30, kAccessorNaN), 3},
      {"end before start", span(5000, 4000, 1), 0},
      {"span not a number", span(0, kAccessorNaN, 1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(sidebar::get_shown_duration(c.clip), c.shown_s);
  }
}

TEST(ValueAccessors, SettingShownDurationMovesOnlyTheSourceEnd) {
  struct Case {
    const char* what;
    double speed, seconds, end_ms;
  };
  // The inverse sum: end = start + seconds x 1000 x speed, so 2 s at speed 2 puts the end at 1000
  // + 4000.
  const Case cases[] = {
      {"plain", 1, 2, 1000 + 2000},
      {"double speed", 2, 2, 1000 + 4000},
      {"speed 0: 2000 ms x 0.01", 0, 2, 1000 + 20},
      {"speed not a number counts as 0.01", kAccessorNaN, 2, 1000 + 20},
      {"below the row's minimum: 200 ms", 1, 0.1, 1000 + 200},
      {"a value that is not a number: 200 ms", 1, kAccessorNaN, 1000 + 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clip clip = span(1000, 9000, c.speed);
    sidebar::set_shown_duration(clip, c.seconds);
    EXPECT_DOUBLE_EQ(clip.source_end_ms, c.end_ms);
    EXPECT_EQ(clip.source_start_ms, 1000);
    // NaN never equals itself, so that case needs isnan to show the stored speed was left as it
    // was, not replaced by 0.01.
    EXPECT_TRUE(std::isnan(c.speed) ? std::isnan(clip.speed) : clip.speed == c.speed);
  }
}

TEST(ValueAccessors, WheelsReadCopiesAndWriteTheirOwnField) {
  vl_project::ColorGrade g;
  for (const auto& wheel : sidebar::COLOR_WHEELS) {
    SCOPED_TRACE(std::string(wheel.name));
    EXPECT_EQ(wheel.value(g)[3], wheel.neutral);  // a new grade's master value is the neutral one
    EXPECT_LE(wheel.min, wheel.neutral);
    EXPECT_GE(wheel.max, wheel.neutral);
  }
  const auto before = sidebar::gain_value(g);
  sidebar::gain_value_mut(g) = {0.1, 0.2, 0.3, 2};
  EXPECT_EQ(g.gain, (vl_project::GradeWheel{0.1, 0.2, 0.3, 2}));
  EXPECT_EQ(before, (vl_project::GradeWheel{0, 0, 0, 1}));  // the copy does not follow
  vl_project::ColorGrade expected;
  expected.gain = g.gain;
  EXPECT_EQ(g, expected);  // nothing else changed
  // Equal addresses prove that each mutable accessor returns the grade's own field, so a write
  // through it lands in the grade.
  EXPECT_EQ(&sidebar::offset_value_mut(g), &g.offset);
  EXPECT_EQ(&sidebar::lift_value_mut(g), &g.lift);
  EXPECT_EQ(&sidebar::gamma_value_mut(g), &g.gamma);
}

}  // namespace
}  // namespace vorelle
