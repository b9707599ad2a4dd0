/*
 * Checks how two screen recordings are fitted into one frame when joined. If their shapes and
 * crops match and the first has no parts, the layout has no parts either and the second picture
 * fills the frame. Otherwise the layout lists parts, each with a start time and the rectangle of
 * the frame, in fractions from 0 to 1, that is shown from then on.
 */
#include "vl_recording/folder/merge_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl_recording::merge {
namespace {

constexpr Rect kWhole{0, 0, 1, 1};

// The screen area equals the pixel size, which gives one point per pixel, and the length is 60000
// ms. That length is where the second recording's part starts unless a test changes it.
JoinScreen screen(std::uint32_t w, std::uint32_t h, std::vector<Part> parts = {}) {
  return {w, h, 60000, std::move(parts), Rect{0, 0, double(w), double(h)}};
}

// The tolerance lets expected values be written with four decimals: 1280/1920 is 0.66667 and
// differs from 0.6667 by about 0.00003.
void expect_near(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
  EXPECT_NEAR(got.width, want.width, 1e-4) << what;
  EXPECT_NEAR(got.height, want.height, 1e-4) << what;
}

// The 1279x719 case has an aspect of 1.7789 against 1.7778, a difference of about 0.06 %, so it
// still counts as the same shape.
TEST(JoinLayout, PlainCases) {
  struct Case {
    const char* what;
    JoinScreen first, second;
    std::uint32_t width, height;
  } cases[] = {
      {"same size", screen(1920, 1080), screen(1920, 1080), 1920, 1080},
      {"same aspect within 1 %", screen(1920, 1080), screen(1280, 720), 1920, 1080},
      {"odd sizes rounded up", screen(1279, 719), screen(1280, 720), 1280, 720},
  };
  for (const Case& c : cases) {
    const JoinLayout layout = join_layout(c.first, c.second, kWhole, kWhole);
    EXPECT_EQ(layout.parts, std::nullopt) << c.what;
    EXPECT_EQ(layout.width, c.width) << c.what;
    EXPECT_EQ(layout.height, c.height) << c.what;
    EXPECT_EQ(layout.second_offset, (std::pair<double, double>{0, 0})) << c.what;
    EXPECT_EQ(layout.second_size, (std::pair<double, double>{c.width, c.height})) << c.what;
  }
}

// 1920/1080 is 1.78 and 1920/1200 is 1.6, well over 1 % apart. For the 0x0 screens 0/0 is NaN,
// which compares false with everything, so a check phrased as "differs by more than 1 %" would
// wrongly take them for equal.
TEST(JoinLayout, NotPlainWhenAspectCropOrPartsDiffer) {
  struct Case {
    const char* what;
    JoinScreen first, second;
    Rect first_crop, second_crop;
  } cases[] = {
      {"aspect off by more than 1 %", screen(1920, 1080), screen(1920, 1200), kWhole, kWhole},
      {"crops differ", screen(1920, 1080), screen(1920, 1080), kWhole, Rect{0, 0, 1, 0.5}},
      {"first already has parts", screen(1920, 1080, {{0, kWhole}}), screen(1920, 1080), kWhole, kWhole},
      {"no-number aspect", screen(0, 0), screen(0, 0), kWhole, kWhole},
  };
  for (const Case& c : cases) EXPECT_TRUE(join_layout(c.first, c.second, c.first_crop, c.second_crop).parts) << c.what;
}

TEST(JoinLayout, DifferentScreensShareTheLargerFrame) {
  JoinScreen first = screen(1280, 720);
  first.screen_rect = {0, 0, 640, 360};  // a 2x screen
  first.duration_ms = 10150;
  // The frame takes the larger width and the larger height. The first picture sits unscaled in the
  // top left corner and covers 1280/1920 = 0.6667 by 720/1200 = 0.6 of it.
  const JoinLayout layout = join_layout(first, screen(1920, 1200), kWhole, kWhole);
  EXPECT_EQ(layout.width, 1920u);
  EXPECT_EQ(layout.height, 1200u);
  EXPECT_EQ(layout.second_offset, (std::pair<double, double>{0, 0}));
  EXPECT_EQ(layout.second_size, (std::pair<double, double>{1920, 1200}));
  // Taken from the first recording: 640 points over 1280 pixels is 0.5.
  EXPECT_EQ(layout.points_per_pixel, (std::pair<double, double>{0.5, 0.5}));
  ASSERT_TRUE(layout.parts);
  ASSERT_EQ(layout.parts->size(), 2u);
  EXPECT_EQ((*layout.parts)[0].start_ms, 0);
  expect_near((*layout.parts)[0].rect01, {0, 0, 0.6667, 0.6}, "first picture");
  EXPECT_EQ((*layout.parts)[1], (Part{10150, kWhole}));

  // Odd sizes of different screens round up too.
  const JoinLayout odd = join_layout(screen(1279, 719), screen(1001, 1001), kWhole, kWhole);
  EXPECT_EQ(odd.width, 1280u);
  EXPECT_EQ(odd.height, 1002u);
}

TEST(JoinLayout, EarlierPartsAndCropsMoveIntoTheNewFrame) {
  // A 1000x500 recording joined before, its parts cropped to the right half by the project.
  const JoinScreen first = screen(1000, 500, {{0, {0, 0, 1, 1}}, {4000, {0.5, 0, 0.5, 1}}});
  const Rect first_crop{0.5, 0, 0.5, 1};
  const Rect second_crop{0.25, 0.5, 0.5, 0.5};
  // Each old part is first placed inside the first crop, then scaled by 1000/2000 in x for the
  // wider frame. For the part at 4000, x is 0.5 + 0.5 * 0.5 = 0.75, then 0.375, and the width is
  // 0.5 * 0.5 = 0.25, then 0.125.
  const JoinLayout layout = join_layout(first, screen(2000, 500), first_crop, second_crop);
  EXPECT_EQ(layout.width, 2000u);
  EXPECT_EQ(layout.height, 500u);
  ASSERT_TRUE(layout.parts);
  ASSERT_EQ(layout.parts->size(), 3u);
  EXPECT_EQ((*layout.parts)[0], (Part{0, {0.25, 0, 0.25, 1}}));
  EXPECT_EQ((*layout.parts)[1], (Part{4000, {0.375, 0, 0.125, 1}}));
  // The second picture fills the new frame, so its crop is used unchanged.
  EXPECT_EQ((*layout.parts)[2], (Part{60000, {0.25, 0.5, 0.5, 0.5}}));
}

}  // namespace
}  // namespace vl_recording::merge
