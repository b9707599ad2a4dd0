/*
 * Pins the built-in cursor pictures by reading pixels at known spots of discs, vector shapes and
 * blocky bitmaps. cursor_image takes a set and a type and returns an image or nothing; the tests
 * check its geometry first and then its colours. Sizes come both in pixels and in logical units,
 * and the hot spot is in logical units. The images measured here have two pixels per unit, so a
 * pixel index is halved to compare it with a coordinate.
 */
#include "vl_session/cursor_sets.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace vl_session::cursor_sets {
namespace {

using Pixel = std::array<int, 4>;
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kDark{20, 20, 20, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

Pixel at(const CursorImage& img, std::uint32_t col, std::uint32_t row) {
  // Rows follow each other without padding, four bytes per pixel. Widening row first keeps the
  // product out of 32-bit arithmetic. The caller has to stay inside the image.
  const std::uint8_t* p = &img.pixels[(std::size_t{row} * img.width_px + col) * 4];
  return {p[0], p[1], p[2], p[3]};
}

struct Geometry {
  std::uint32_t width_px, height_px;
  double width, height, hot_x, hot_y;
};

void expect_geometry(const CursorImage& img, const Geometry& g) {
  EXPECT_EQ(img.width_px, g.width_px);
  EXPECT_EQ(img.height_px, g.height_px);
  EXPECT_EQ(img.width, g.width);
  EXPECT_EQ(img.height, g.height);
  EXPECT_EQ(img.hotspot_x, g.hot_x);
  EXPECT_EQ(img.hotspot_y, g.hot_y);
  EXPECT_EQ(img.pixels.size(), std::size_t{g.width_px} * g.height_px * 4);
}

TEST(CursorSets, WhichSetsDrawWhichTypes) {
  struct Case {
    const char* set;
    const char* type;
    bool drawn;
  };
  // Case matters: Macos draws nothing, nor does Arrow in the macos set. The dot set draws even for
  // an empty type, because its picture does not depend on the type.
  const Case cases[] = {
      {"macos-tahoe", "arrow", false}, {"Macos", "arrow", false},    {"", "arrow", false},
      {"macos", "Arrow", false},       {"macos", "", false},         {"macos", "wait", false},
      {"dot", "Arrow", true},          {"dot", "", true},            {"touch", "anything", true},
      {"light", "closedHand", true},   {"pixel", "crosshair", false}, {"pixel", "openHand", false},
      {"pixel", "closedHand", false},  {"pixel", "iBeam", true},     {"pixel", "arrow", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + "/" + c.type);
    EXPECT_EQ(cursor_image(c.set, c.type).has_value(), c.drawn);
  }
}

TEST(CursorSets, TypesShareTheirShapesImage) {
  const auto arrow = cursor_image("macos", "arrow");
  for (const char* type : {"dragCopy", "operationNotAllowed", "busyButClickable", "contextualMenu"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(cursor_image("macos", type), arrow);
  }
  EXPECT_EQ(cursor_image("macos", "iBeamCursorForVerticalLayout"), cursor_image("macos", "iBeam"));
  EXPECT_EQ(cursor_image("dot", "iBeam"), cursor_image("dot", "no such type"));
}

TEST(CursorSets, Discs) {
  const auto dot = cursor_image("dot", "arrow");
  ASSERT_TRUE(dot);
  expect_geometry(*dot, {56, 56, 28, 28, 14, 14});
  EXPECT_EQ(at(*dot, 28, 28), (Pixel{30, 30, 30, 255}));
  // Alpha is exactly 230 and not a blend with the 70 below it: the upper disc replaces the lower
  // one. White stays 255 at that alpha, so colours are not premultiplied.
  EXPECT_EQ(at(*dot, 14, 28), (Pixel{255, 255, 255, 230}));  // logical 7..7.5 from the centre: second disc
  EXPECT_EQ(at(*dot, 6, 28), (Pixel{0, 0, 0, 70}));          // the first disc only
  for (auto [c, r] : {std::pair{0u, 0u}, {55u, 0u}, {0u, 55u}, {55u, 55u}}) EXPECT_EQ(at(*dot, c, r), kClear);

  const auto touch = cursor_image("touch", "arrow");
  ASSERT_TRUE(touch);
  expect_geometry(*touch, {64, 64, 32, 32, 16, 16});
  EXPECT_EQ(at(*touch, 32, 32), (Pixel{40, 40, 40, 220}));
  EXPECT_EQ(at(*touch, 0, 0), kClear);
}

TEST(CursorSets, VectorArrowAndItsLightTwin) {
  const auto dark = cursor_image("macos", "arrow");
  const auto light = cursor_image("light", "arrow");
  ASSERT_TRUE(dark && light);
  expect_geometry(*dark, {48, 64, 24, 32, 2, 2});
  EXPECT_EQ(at(*dark, 10, 28), kDark);  // well inside the outline band
  EXPECT_EQ(at(*light, 10, 28), kWhite);
  EXPECT_EQ(at(*dark, 4, 4), kWhite);  // on the outline at the tip
  EXPECT_EQ(at(*light, 4, 4), kDark);
  for (std::uint32_t row = 0; row < 64; ++row) {
    for (std::uint32_t col = 36; col < 48; ++col) EXPECT_EQ(at(*dark, col, row), kClear) << col << "," << row;
  }
  // The same pixels are covered, with the colours exchanged where a pixel is one colour only.
  for (std::uint32_t row = 0; row < 64; ++row) {
    for (std::uint32_t col = 0; col < 48; ++col) {
      EXPECT_EQ(at(*dark, col, row)[3], at(*light, col, row)[3]) << col << "," << row;
      // Pixels that mix both colours are skipped, since a blend does not swap into one exact
      // colour. Their alpha is still compared above.
      if (at(*dark, col, row) == kDark) {
        EXPECT_EQ(at(*light, col, row), kWhite);
      }
    }
  }
}

TEST(CursorSets, PartlyCoveredPixelsKeepTheColourWithAFractionOfAlpha) {
  // At the outer edge of the outline only white samples cover a pixel: alpha = 255 k / 16.
  const auto arrow = cursor_image("macos", "arrow");
  std::set<int> alphas;
  for (std::uint32_t row = 0; row < arrow->height_px; ++row) {
    for (std::uint32_t col = 0; col < arrow->width_px; ++col) {
      const Pixel p = at(*arrow, col, row);
      if (p[3] > 0 && p[3] < 255 && p[0] == 255 && p[1] == 255 && p[2] == 255) alphas.insert(p[3]);
    }
  }
  // Without this, an image with no partly covered pixel would pass the loop below unchecked.
  ASSERT_FALSE(alphas.empty());
  for (int a : alphas) {
    bool sixteenth = false;
    // Integer division drops the fraction: k = 8 gives 2040 / 16 = 127, not 127.5. k = 16 is left
    // out because full alpha was filtered above.
    for (int k = 1; k < 16; ++k) sixteenth = sixteenth || 255 * k / 16 == a;
    EXPECT_TRUE(sixteenth) << a;
  }
  EXPECT_TRUE(alphas.count(127)) << "8 of 16 samples";
}

TEST(CursorSets, PointingHandCreases) {
  const auto dark = cursor_image("macos", "pointingHand");
  const auto light = cursor_image("light", "pointingHand");
  ASSERT_TRUE(dark && light);
  expect_geometry(*dark, {56, 64, 28, 32, 10.8, 2});
  // Inside the first crease bar (x 12.4-13.4, y 12.5-18).
  EXPECT_EQ(at(*dark, 25, 30), kWhite);
  // Column 25 and row 30 start at 12.5 and 15 units, inside the bar. The crease takes the
  // outline's colour, so it swaps between the sets too.
  EXPECT_EQ(at(*light, 25, 30), kDark);
}

TEST(CursorSets, PixelBitmaps) {
  const auto arrow = cursor_image("pixel", "arrow");
  ASSERT_TRUE(arrow);
  // Each bitmap cell is a block of 3 x 3 pixels, or 1.5 units a side, so 12 x 18 cells make 36 x
  // 54 pixels.
  expect_geometry(*arrow, {36, 54, 18, 27, 0, 0});
  for (std::uint32_t r = 0; r < 3; ++r) {
    for (std::uint32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(at(*arrow, c, r), kDark);
      EXPECT_EQ(at(*arrow, c + 3, r), kClear);
    }
  }
  EXPECT_EQ(at(*arrow, 4, 7), kWhite);  // row 2 "#.#": the white cell

  const auto hand = cursor_image("pixel", "pointingHand");
  ASSERT_TRUE(hand);
  // The hot spot is the middle of cell column 5: 5.5 * 1.5 = 8.25.
  expect_geometry(*hand, {48, 54, 24, 27, 8.25, 0});
  EXPECT_EQ(at(*hand, 16, 1), kDark);  // row 0 "     ##": column 5

  const auto ibeam = cursor_image("pixel", "iBeam");
  ASSERT_TRUE(ibeam);
  // Seven by fifteen cells, with the hot spot in the exact middle: 3.5 * 1.5 = 5.25 and 7.5 * 1.5
  // = 11.25.
  expect_geometry(*ibeam, {21, 45, 10.5, 22.5, 5.25, 11.25});
  EXPECT_EQ(at(*ibeam, 9, 1), kClear);  // row 0 "### ###": the gap
  EXPECT_EQ(at(*ibeam, 10, 20), kDark);
}

}  // namespace
}  // namespace vl_session::cursor_sets
