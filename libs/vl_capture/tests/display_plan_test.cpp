/*
 * Checks how a capture target and a set of discovered sources become a display plan, or a refusal
 * with its exact message. Small helpers build the sources from literals, so no desktop is needed.
 * In a plan, bounds are points on the whole desktop, crop is the same area measured from its
 * display's corner, and width_px and height_px are the size of the recording. The tables follow
 * those values through scaling, size limits, rounding and clipping; the last test pins the text
 * forms that other expectations here compare against.
 */
#include "vl_capture/display_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl_capture {
namespace {

DisplayInfo display(std::uint32_t id, Rect bounds, double scale = 1.0, bool primary = false) {
  return {id, "Display " + std::to_string(id), bounds, scale, 60.0, primary};
}

DiscoveredSources sources(std::vector<DisplayInfo> displays, std::vector<WindowInfo> windows = {}) {
  return {std::move(displays), std::move(windows), {}, {}};
}

// Only the id and the bounds vary between tests; the remaining fields are fixed fillers.
WindowInfo window(std::uint32_t id, Rect bounds) { return {id, "w", "", "", bounds, 1, true}; }

TEST(DisplayPlan, AreaOfAScaledSecondDisplay) {
  const auto s = sources({display(1, {0, 0, 1920, 1080}, 1.0, true), display(2, {1920, 0, 1280, 720}, 1.5)});
  // The crop starts at 2020 - 1920 = 100 because display 2 begins at x 1920. The pixel size is 800
  // x 1.5 = 1200 by 600 x 1.5 = 900, and recording_scale is points per recorded pixel, 800 / 1200.
  auto plan = plan::display_plan({CaptureTarget::Area{2, {2020, 50, 800, 600}}}, s);
  ASSERT_TRUE(plan);
  EXPECT_EQ(to_text(*plan),
            "DisplayPlan { display_id: 2, crop: Some(Rect { x: 100.0, y: 50.0, width: 800.0, height: 600.0 }), "
            "bounds: Rect { x: 2020.0, y: 50.0, width: 800.0, height: 600.0 }, scale: 1.5, width_px: 1200, "
            "height_px: 900, recording_scale: 0.6666666666666666, refresh_rate: 60.0 }");
}

TEST(DisplayPlan, WholeDisplaysAndSizeLimits) {
  // The pixel size is points times scale, shrunk in proportion when wider than 4096: 5120x1440
  // becomes 4096 by 1440 x 0.8 = 1152. The plan's scale stays that of the display even then, as
  // the 2.0 row shows. A scale of 0.75 or NaN is taken as 1.
  const struct {
    Rect bounds;
    double scale;
    std::uint32_t width_px, height_px;
    double plan_scale;
  } cases[] = {
      {{0, 0, 1920, 1080}, 1.0, 1920, 1080, 1.0},
      {{0, 0, 5120, 1440}, 1.0, 4096, 1152, 1.0},
      {{0, 0, 2560, 1440}, 2.0, 4096, 2304, 2.0},
      {{0, 0, 1920, 1080}, 0.75, 1920, 1080, 1.0},
      {{0, 0, 1920, 1080}, std::nan(""), 1920, 1080, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_text(c.bounds) + " at " + std::to_string(c.scale));
    auto plan = plan::display_plan({CaptureTarget::Display{3}}, sources({display(3, c.bounds, c.scale)}));
    ASSERT_TRUE(plan);
    // A whole display is marked by having no crop at all, not by a crop of its full size.
    EXPECT_EQ(plan->crop, std::nullopt);
    EXPECT_EQ(plan->bounds, c.bounds);
    EXPECT_EQ(plan->width_px, c.width_px);
    EXPECT_EQ(plan->height_px, c.height_px);
    EXPECT_EQ(plan->scale, c.plan_scale);
    // After a shrink this is no longer the inverse of the scale: 2560 points over 4096 pixels is
    // 0.625, where scale 2 alone would give 0.5.
    EXPECT_EQ(plan->recording_scale, c.bounds.width / c.width_px);
  }
}

TEST(DisplayPlan, AreasAreClippedRoundedAndEven) {
  const auto s = sources({display(1, {0, 0, 1920, 1080})});
  // The corner rounds down, 10.7 to 10, and a width of 1.2 ends as 2. Bounds may stay odd while
  // the pixel size drops to even: 101x75 is recorded as 100x74. Clipping cuts the third area to
  // 1920 - 1800 = 120 by 1080 - 1000 = 80.
  const struct {
    Rect area;
    Rect bounds;
    std::uint32_t width_px, height_px;
  } cases[] = {
      {{10, 20, 101, 75.4}, {10, 20, 101, 75}, 100, 74},
      {{10.7, 20.2, 1.2, 30}, {10, 20, 2, 30}, 2, 30},
      {{1800, 1000, 400, 400}, {1800, 1000, 120, 80}, 120, 80},
      {{std::nan(""), 0, 100, 100}, {0, 0, 1920, 100}, 1920, 100},  // NaN sides take the display's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_text(c.area));
    auto plan = plan::display_plan({CaptureTarget::Area{1, c.area}}, s);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->bounds, c.bounds);
    EXPECT_EQ(plan->crop, c.bounds);  // the display sits at the origin
    EXPECT_EQ(plan->width_px, c.width_px);
    EXPECT_EQ(plan->height_px, c.height_px);
  }
}

TEST(DisplayPlan, WindowsArePlannedOnTheDisplayOfTheirCentre) {
  // The primary is second in the list on purpose: a fallback that simply took the first display
  // would fail the last row.
  const auto displays = std::vector<DisplayInfo>{display(1, {0, 0, 1000, 1000}), display(2, {1000, 0, 1000, 1000}, 1.0, true)};
  const struct {
    Rect window;
    std::uint32_t display;
  } cases[] = {
      {{100, 100, 200, 200}, 1},
      {{900, 0, 200, 200}, 2},      // centre x 1000: the left edge of display 2 holds it
      {{-200, 0, 400, 200}, 1},     // centre x 0: display 1's left edge
      {{1800, 900, 400, 400}, 2},   // centre (2000, 1100) on no display: the primary, clipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_text(c.window));
    auto plan = plan::display_plan({CaptureTarget::Window{7}}, sources(displays, {window(7, c.window)}));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->display_id, c.display);
  }
  auto clipped = plan::display_plan({CaptureTarget::Window{7}}, sources(displays, {window(7, {1800, 900, 400, 400})}));
  // The window reaches to (2200, 1300) but the display ends at (2000, 1000), which leaves 200x100.
  // The crop's x is 1800 - 1000 = 800, counted from the display's left edge.
  EXPECT_EQ(clipped->bounds, (Rect{1800, 900, 200, 100}));
  EXPECT_EQ(clipped->crop, (Rect{800, 900, 200, 100}));
  // Centre on no display and nothing left after the primary's clip.
  EXPECT_EQ(plan::display_plan({CaptureTarget::Window{7}}, sources(displays, {window(7, {3000, 3000, 10, 10})}))
                .error()
                .fmt(),
            "invalid configuration: capture area is outside the display");
}

TEST(DisplayPlan, Refusals) {
  const auto s = sources({display(1, {0, 0, 1920, 1080})}, {window(5, {0, 0, 10, 10})});
  // The area at x 1920 starts exactly where the display ends, so touching the edge counts as
  // outside. Portal windows and devices are refused whatever the sources hold, each with its own
  // message.
  const std::pair<CaptureTarget, std::string> cases[] = {
      {{CaptureTarget::Display{9}}, "unknown display 9"},
      {{CaptureTarget::Area{9, {0, 0, 10, 10}}}, "unknown display 9"},
      {{CaptureTarget::Area{1, {2000, 0, 10, 10}}}, "capture area is outside the display"},
      {{CaptureTarget::Area{1, {1920, 0, 10, 10}}}, "capture area is outside the display"},
      {{CaptureTarget::Window{6}}, "unknown window 6"},
      {{CaptureTarget::PortalWindow{}}, "the window is picked in the screen-sharing dialog (see window_stream_plan)"},
      {{CaptureTarget::Device{"cam"}}, "a device recording is sized by the device, not planned"},
  };
  for (const auto& [target, message] : cases) {
    SCOPED_TRACE(to_text(target));
    auto plan = plan::display_plan(target, s);
    ASSERT_FALSE(plan);
    // Compares the whole error, so its kind has to match as well as its message.
    EXPECT_EQ(plan.error(), RecordingError::invalid_config(message));
  }
  // The window itself is known here; the refusal comes from having no display to place it on, not
  // even a primary to fall back to.
  EXPECT_EQ(plan::display_plan({CaptureTarget::Window{5}}, sources({}, {window(5, {0, 0, 10, 10})})).error().fmt(),
            "invalid configuration: no display");
}

TEST(DisplayPlan, TextForms) {
  EXPECT_EQ(to_text(CaptureTarget{CaptureTarget::Display{1}}), "Display { display_id: 1 }");
  EXPECT_EQ(to_text(CaptureTarget{CaptureTarget::Area{1, {10, 20, 300, 200}}}),
            "Area { display_id: 1, rect_points: Rect { x: 10.0, y: 20.0, width: 300.0, height: 200.0 } }");
  EXPECT_EQ(to_text(CaptureTarget{CaptureTarget::Window{526348}}), "Window { window_id: 526348 }");
  EXPECT_EQ(to_text(CaptureTarget{CaptureTarget::PortalWindow{}}), "PortalWindow");
  // Quotes and backslashes inside the id are escaped, so the text shows where the string ends.
  EXPECT_EQ(to_text(CaptureTarget{CaptureTarget::Device{"a\"b\\c"}}), "Device { id: \"a\\\"b\\\\c\" }");
  EXPECT_EQ(to_text(CaptureBackend{CaptureBackend::Dda{0}}), "Dda { output_idx: 0 }");
  EXPECT_EQ(to_text(CaptureBackend{CaptureBackend::Gdi{}}), "Gdi");
  // Whole floats keep a trailing .0, unlike the integer ids above, and very large ones switch to
  // an exponent.
  EXPECT_EQ(to_text(Rect{-0.5, 1e21, 0.1, 2}), "Rect { x: -0.5, y: 1e+21, width: 0.1, height: 2.0 }");
}

}  // namespace
}  // namespace vl_capture
