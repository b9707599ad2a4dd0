/*
 * Computes the canvas and the place of the recorded screen on it from padding, aspect ratio and
 * crop, for a canvas 1000 units high. A list of bounds changes yields one placement each, and
 * lookups by time then choose among them. A separate calculation gives an even pixel width for
 * previews.
 */
#include "vl_session/canvas_layout.h"

#include <gtest/gtest.h>

namespace vl_session {
namespace {

using vl_engine::camera::CanvasLayout;
using vl_project::Rect;

// Without an aspect the canvas takes its shape from the video.
vl_project::Config config_with(double padding, std::optional<double> aspect = std::nullopt, bool cover = false) {
  vl_project::Config c;
  c.output.padding_ratio01 = padding;
  c.output.aspect_ratio.ratio = aspect;
  c.output.avoid_empty_zoom_area = cover;
  return c;
}

void expect_rect(const Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 0.01);
  EXPECT_NEAR(r.y, y, 0.01);
  EXPECT_NEAR(r.width, w, 0.01);
  EXPECT_NEAR(r.height, h, 0.01);
}

// Padding is a share of the padded box: at 0.1 the box is 1000 / 1.2 = 833.33 high and the margin
// 83.33. A portrait video gets a square canvas, with the screen at (1000 - 562.5) / 2 = 218.75.
// Covering scales 4:3 to the full width, 1777.78 * 3 / 4 = 1333.33 high, so 166.67 hangs over at
// the top and at the bottom.
TEST(CanvasLayout, PlacesTheScreenInThePaddedBox) {
  struct Case {
    const char* name;
    vl_project::Config config;
    std::uint32_t vw, vh;
    Rect canvas, screen;
  };
  const Case cases[] = {
      {"wide, auto, padding 0.1", config_with(0.1), 1920, 1080, {0, 0, 1777.78, 1000}, {148.15, 83.33, 1481.48, 833.33}},
      {"portrait, auto, no padding", config_with(0), 1080, 1920, {0, 0, 1000, 1000}, {218.75, 0, 562.5, 1000}},
      {"4:3 covering a 16:9 canvas", config_with(0, 16.0 / 9.0, true), 1440, 1080, {0, 0, 1777.78, 1000},
       {0, -166.67, 1777.78, 1333.33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = layout_canvas(c.config, c.vw, c.vh, {});
    // With no bounds changes there is still one entry, and it shows the whole picture.
    ASSERT_EQ(entries.size(), 1u);
    const CanvasLayout& layout = entries[0].layout;
    expect_rect(layout.canvas, c.canvas.x, c.canvas.y, c.canvas.width, c.canvas.height);
    expect_rect(layout.screen_content, c.screen.x, c.screen.y, c.screen.width, c.screen.height);
    EXPECT_EQ(entries[0].crop01, (Rect{0, 0, 1, 1}));
  }
}

TEST(CanvasLayout, WideningUsesTheUncappedPaddingAndAZeroCropStaysFinite) {
  const CanvasLayout wide = layout_canvas(config_with(0.9), 1600, 1000, {})[0].layout;
  const double a = (1.8 + 1.6) / (1.8 + 1);  // 0.9 widens, only 0.45 pads
  EXPECT_NEAR(wide.canvas.width, 1000 * a, 1e-9);
  // The smaller of two box heights wins, one from the canvas height and one from its width: 1000 /
  // 1.9 = 526.32 against 1214.29 / 2.5 = 485.71. The margin is 0.45 of that, about 218.57.
  EXPECT_NEAR(wide.screen_frame.x, std::min(1000 / 1.9, 1000 * a / (1.6 + 0.9)) * 0.45, 1e-9);

  auto zero = config_with(0);
  // An empty crop has no aspect of its own, since it would be 0 divided by 0; 1 is used so that no
  // later size turns into not-a-number.
  zero.crop.rect01 = {0.5, 0.5, 0, 0};
  const CanvasLayout z = layout_canvas(zero, 1920, 1080, {})[0].layout;
  EXPECT_DOUBLE_EQ(z.content_aspect, 1.0);
  EXPECT_TRUE(std::isfinite(z.screen_content.width));
}

TEST(CanvasLayout, OnePlacementPerBoundsChangeInListOrder) {
  // Deliberately not in time order, to show that the entries keep the order of the list.
  const std::vector<BoundsChange> changes = {
      {{0, 0, 0.5, 1}, 0}, {{0.5, 0, 0.5, 0.5}, 3000}, {{0, 0, 1, 1}, 1000}};
  const auto entries = layout_canvas(config_with(0), 1920, 1080, changes);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].start_ms, 3000);
  EXPECT_EQ(entries[2].start_ms, 1000);
  // The canvas is shared by the entries; only the picture placed on it follows the new bounds.
  EXPECT_DOUBLE_EQ(entries[1].layout.canvas.width, entries[0].layout.canvas.width);
  EXPECT_NE(entries[1].layout.content_aspect, entries[0].layout.content_aspect);
  // Scanning from the end: at 3500 the entry starting at 1000 comes first.
  EXPECT_EQ(entry_index_at(entries, 3500), 2u);
  EXPECT_EQ(entry_index_at(entries, 500), 0u);
  EXPECT_EQ(bounds_at({}, 10), (Rect{0, 0, 1, 1}));
  // A time before the first change still gets the first change's bounds.
  EXPECT_EQ(bounds_at(changes, -5), changes[0].rect01);
}

TEST(CanvasLayout, PreviewWidthIsEvenAndAtLeastTwo) {
  EXPECT_EQ(preview_width_for(1920, 1080, {0, 0, 1, 1}, 1), 2u);
  EXPECT_EQ(preview_width_for(1920, 1080, {0, 0, 1, 1}, 1080), 1920u);
  // 1921 * 1081 / 1080 is about 1922.8, which comes down to the even 1922. In the next line half
  // the width counts: 500 * 101 / 1000 = 50.5 gives 50.
  EXPECT_EQ(preview_width_for(1921, 1080, {0, 0, 1, 1}, 1081), 1922u & ~1u);
  EXPECT_EQ(preview_width_for(1000, 1000, {0, 0, 0.5, 1}, 101), 50u);
}

}  // namespace
}  // namespace vl_session
