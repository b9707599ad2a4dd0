/*
 * Checks which camera layout applies at a given time and where it puts the camera and the screen.
 * A time picks one range from a list, the range's JSON groups are merged over the project's
 * defaults, and the resolved layout is then turned into rectangles or a floating camera on a
 * canvas 1000 units high. Each time lookup is run both directly and through layouts merged ahead,
 * and the two must agree. The geometry tests skip the lookup and start from a resolved layout
 * built by hand.
 */
#include "vl_session/camera_layouts.h"

#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl_session {
namespace {

using vl_engine::camera::CanvasLayout;
using vl_project::Layout;
using vl_project::LayoutConfig;
using vl_project::Rect;

// The text must be a valid JSON object, since neither the parse result nor its kind is checked
// here.
vl_json::Object object(std::string_view text) { return vl_json::parse(text).value().as_object(); }

// A group left at "{}" overrides nothing, so a test names only the groups it wants to change.
Layout range(std::string type, double start, double end, std::string_view overlay = "{}",
             std::string_view split = "{}", std::string_view cutout = "{}") {
  Layout l;
  l.type = std::move(type);
  l.source_start_ms = start;
  l.source_end_ms = end;
  l.camera_overlay = object(overlay);
  l.split_screen = object(split);
  l.cutout_camera = object(cutout);
  return l;
}

// The defaults with no range applied, which is the baseline that the expected results start from.
ResolvedLayout of_config(const LayoutConfig& c) {
  return {c.type, c.camera_overlay, c.split_screen, c.cutout_camera};
}

TEST(CameraLayoutAt, RangeInForce) {
  LayoutConfig defaults;
  // A key without a field of its own marks the default group, so a lookup that rebuilt the group
  // and lost unknown keys would fail the comparison.
  defaults.camera_overlay.extra.insert("kept", 1);
  // The ranges are nested on purpose: 650 lies in all three, 750 in the first two, and 1000 in
  // none because ends are exclusive.
  const std::vector<Layout> layouts = {range("split-screen", 0, 1000), range("screen-only", 500, 800),
                                       range("fullscreen-camera", 600, 700)};
  std::vector<Layout> with_disabled = layouts;
  // With the last range disabled, 650 falls through to the screen-only range beneath it.
  with_disabled[2].is_disabled = true;
  struct Case {
    // The table points at the lists, so they have to be declared before it and outlive it.
    const std::vector<Layout>* layouts;
    double t;
    const char* type;
  };
  const std::vector<Layout> none;
  const Case cases[] = {
      {&none, 10, "camera-overlay"},
      {&layouts, 0, "split-screen"},       // the start belongs to the range
      {&layouts, 1000, "camera-overlay"},  // the end does not
      {&layouts, 650, "fullscreen-camera"},
      {&layouts, 750, "screen-only"},  // the later of overlapping ranges wins
      {&with_disabled, 650, "screen-only"},
      {&layouts, std::numeric_limits<double>::quiet_NaN(), "camera-overlay"},
  };
  // The not-a-number time belongs to no range, because comparisons with it are false, and so it
  // ends at the defaults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const ResolvedLayout r = camera_layout_at(defaults, *c.layouts, c.t);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.camera_overlay, defaults.camera_overlay);  // the ranges change no group
    // Merged once ahead, looked up per frame: the same answer.
    EXPECT_EQ(layout_at(resolve_layouts(defaults, *c.layouts), *c.layouts, c.t), r);
  }
  EXPECT_EQ(camera_layout_at(defaults, none, 5), of_config(defaults));
}

TEST(CameraLayoutAt, MergesOnlyTheKeysARangeChanges) {
  LayoutConfig defaults;
  // These values differ from a fresh config's, so a fallback to the project's defaults can be told
  // from a fallback to built-in ones.
  defaults.camera_overlay.overlay_camera_padding_ratio01 = 0.25;
  defaults.split_screen.split_screen_ratio01 = 0.6;
  defaults.split_screen.split_flip = true;
  struct Case {
    const char* name;
    Layout layout;
    // Applied to the resolved defaults to form the expected layout; whatever it leaves alone must
    // come through the merge unchanged.
    std::function<void(ResolvedLayout&)> expect_change;
  };
  const Case cases[] = {
      {"size only", range("camera-overlay", 0, 10, R"({"overlayCameraSizeRatio01": 0.3})"),
       [](ResolvedLayout& r) { r.camera_overlay.overlay_camera_size_ratio01 = 0.3; }},
      {"integer as number", range("camera-overlay", 0, 10, R"({"overlayCameraSizeRatio01": 1})"),
       [](ResolvedLayout& r) { r.camera_overlay.overlay_camera_size_ratio01 = 1; }},
      {"null unsets the ratio, keeps the flip",
       range("split-screen", 0, 10, "{}", R"({"splitScreenRatio01": null, "splitFlip": null})"),
       [](ResolvedLayout& r) {
         // Null clears the ratio, which is optional, but cannot clear the flip, a plain bool, so
         // the default's true survives.
         r.type = "split-screen";
         r.split_screen.split_screen_ratio01.reset();
       }},
      {"text where a number goes: the whole group is the default's",
       range("camera-overlay", 0, 10, R"({"overlayCameraPaddingRatio01": 0.1, "overlayCameraSizeRatio01": "big"})"),
       [](ResolvedLayout&) {}},
      {"position as an array", range("camera-overlay", 0, 10, R"({"overlayCameraPosition01": [0.2, 0.8]})"),
       [](ResolvedLayout& r) { r.camera_overlay.overlay_camera_position01 = {0.2, 0.8}; }},
      {"position without y falls back", range("camera-overlay", 0, 10, R"({"overlayCameraPosition01": {"x": 0.2}})"),
       [](ResolvedLayout&) {}},
      {"unknown keys are kept", range("cutout-camera", 0, 10, "{}", "{}", R"({"mine": true})"),
       [](ResolvedLayout& r) {
         r.type = "cutout-camera";
         r.cutout_camera.extra.insert("mine", true);
       }},
      {"empty type stays", range("", 0, 10), [](ResolvedLayout& r) { r.type = ""; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolvedLayout want = of_config(defaults);
    c.expect_change(want);
    EXPECT_EQ(camera_layout_at(defaults, std::vector{c.layout}, 5), want);
    // The list is named because the merged layouts and the time lookup must both work from the
    // same ranges.
    const std::vector<Layout> one{c.layout};
    EXPECT_EQ(layout_at(resolve_layouts(defaults, one), one, 5), want);
  }
}

// One rectangle serves as canvas, frame and content, so there is no padding and the expected
// numbers come from the split alone.
CanvasLayout full_canvas(double width, double content_aspect) {
  const Rect canvas{0, 0, width, 1000};
  return {canvas, canvas, canvas, content_aspect};
}

ResolvedLayout layout_of(std::string type) {
  ResolvedLayout r = of_config(LayoutConfig{});
  r.type = std::move(type);
  return r;
}

// The expected values are written to two decimals, hence the tolerance of 0.01.
void expect_rect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 0.01);
  EXPECT_NEAR(got.y, want.y, 0.01);
  EXPECT_NEAR(got.width, want.width, 0.01);
  EXPECT_NEAR(got.height, want.height, 0.01);
}

// With no ratio set, a square camera 1000 high would want a width of 1000 and is capped at 0.4 of
// the canvas: 0.4 * 1777.78 = 711.11. After a gap of 25 the screen pane keeps 1777.78 - 711.11 -
// 25 = 1041.67. The 16:9 picture fills that width at a height of 585.94 and is centred, (1000 -
// 585.94) / 2 = 207.03 from the top.
TEST(CameraLayoutGeometry, SplitScreenWorkedExample) {
  const CanvasLayout canvas = full_canvas(16.0 / 9 * 1000, 16.0 / 9);
  const CameraPlacement p = camera_layout_geometry(layout_of("split-screen"), canvas, 1.0);
  ASSERT_TRUE(std::holds_alternative<CameraRect>(p.camera));
  expect_rect(std::get<CameraRect>(p.camera), {1066.67, 0, 711.11, 1000});
  expect_rect(p.screen.screen_frame, {0, 0, 1041.67, 1000});
  expect_rect(p.screen.screen_content, {0, 207.03, 1041.67, 585.94});
  EXPECT_EQ(p.screen.canvas, canvas.canvas);
  EXPECT_TRUE(p.show_screen);
  EXPECT_EQ(p.screen_pane, p.screen.screen_frame);  // the screen is cut to its pane
}

// Both panes share A, the canvas length along the split less the gap of 25. The camera pane is
// then fitted to a shape between 1 to 2 and 2.5 to 1. In the "vertical" case A is 975 and each
// pane is 487.5 high; the camera is 2.5 * 487.5 = 1218.75 wide and starts at (1777.78 - 1218.75) /
// 2 = 279.51.
TEST(CameraLayoutGeometry, SplitScreenShareDirectionAndPanes) {
  struct Case {
    const char* name;
    double canvas_width;
    std::string direction;
    // The screen's share of the split, not the camera's: 0.05 is raised to 0.2 and gives a screen
    // pane of 0.2 * 1752.78 = 350.56. Without a value the camera's aspect sets the division.
    std::optional<double> ratio;
    // A flip puts the camera first, so at an even split the screen starts at 876.39 + 25 = 901.39.
    bool flip;
    double camera_aspect;
    Rect camera;
    Rect screen_frame;
  };
  const double wide = 16.0 / 9 * 1000;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // A = 1752.78; share 0.2 and 0.8 are the clamps of 0.05 and 0.95.
      {"ratio 0.05", wide, "auto", 0.05, false, 1, {375.56, 0, 1402.22, 1000}, {0, 0, 350.56, 1000}},
      // A pane narrower than 1 to 2 gets a camera of 1 to 2, centred.
      {"ratio 0.95", wide, "auto", 0.95, false, 1, {1427.22, 149.44, 350.56, 701.11}, {0, 0, 1402.22, 1000}},
      {"flipped", wide, "auto", 0.5, true, 1, {0, 0, 876.39, 1000}, {901.39, 0, 876.39, 1000}},
      // Portrait canvas: auto stacks; A = 975, camera natural length 562.5 capped at 400.
      {"auto stacks a tall frame", 562.5, "auto", std::nullopt, false, 1, {0, 600, 562.5, 400},
       {0, 0, 562.5, 575}},
      {"horizontal whatever the shape", 562.5, "horizontal", 0.5, false, 1, {293.75, 231.25, 268.75, 537.5},
       {0, 0, 268.75, 1000}},
      {"vertical", wide, "vertical", 0.5, false, 1, {279.51, 512.5, 1218.75, 487.5}, {0, 0, 1777.78, 487.5}},
      // A camera pane three times as wide as high: the camera is 2.5 to 1, centred.
      {"pane wider than 2.5", 3000, "vertical", 0.75, false, 1, {(3000 - 2.5 * 243.75) / 2, 756.25, 609.38, 243.75},
       {0, 0, 3000, 731.25}},
      {"camera aspect not a number counts as 1", wide, "auto", std::nullopt, false, nan,
       {1066.67, 0, 711.11, 1000}, {0, 0, 1041.67, 1000}},
      {"camera aspect 0 counts as 1", wide, "auto", std::nullopt, false, 0, {1066.67, 0, 711.11, 1000},
       {0, 0, 1041.67, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolvedLayout r = layout_of("split-screen");
    r.split_screen.split_direction = c.direction;
    r.split_screen.split_screen_ratio01 = c.ratio;
    r.split_screen.split_flip = c.flip;
    const CameraPlacement p = camera_layout_geometry(r, full_canvas(c.canvas_width, 16.0 / 9), c.camera_aspect);
    // Stops before std::get, which throws when the variant holds another kind of camera.
    ASSERT_TRUE(std::holds_alternative<CameraRect>(p.camera));
    expect_rect(std::get<CameraRect>(p.camera), c.camera);
    expect_rect(p.screen.screen_frame, c.screen_frame);
  }
}

TEST(CameraLayoutGeometry, FloatingFullscreenAndNoCamera) {
  const CanvasLayout canvas = full_canvas(1777.78, 16.0 / 9);
  ResolvedLayout overlay = layout_of("camera-overlay");
  // Both coordinates lie outside 0 to 1 and are clamped, giving 0 and 1.
  overlay.camera_overlay.overlay_camera_position01 = {-0.5, 1.7};
  overlay.camera_overlay.overlay_camera_aspect_ratio = 0;
  ResolvedLayout cutout = layout_of("cutout-camera");
  cutout.camera_overlay.overlay_camera_aspect_ratio = 0;
  // Set in the overlay group, yet expected in the cutout's placement: a cutout takes its padding
  // from there.
  cutout.camera_overlay.overlay_camera_padding_ratio01 = 0.3;
  cutout.cutout_camera.cutout_camera_position_x01 = 1.5;
  // Differs from the previous layout only in the cutout's own aspect, which must win over the 0
  // stored in the overlay group.
  ResolvedLayout cutout_aspect = cutout;
  cutout_aspect.cutout_camera.cutout_camera_aspect_ratio = 0.75;
  struct Case {
    const char* name;
    ResolvedLayout layout;
    CameraShape camera;
    bool show_screen;
  };
  // An aspect of 0 becomes 1 for an overlay but passes through unchanged for a cutout. Type names
  // are case-sensitive, so "Split-Screen" is unknown and is treated as an overlay.
  const Case cases[] = {
      {"overlay clamps and guards its aspect", overlay, FloatingCamera{0.5, 0.5, 1.0, 0.8, 0, 1}, true},
      {"unknown type is an overlay", layout_of("Split-Screen"), FloatingCamera{0.5, 0.5, 1.0, 0.8, 1, 1}, true},
      {"cutout: y 1, padding of the overlay, its aspect as stored", cutout, FloatingCamera{0.5, 0.3, 0, 0.8, 1, 1},
       true},
      {"cutout with its own aspect", cutout_aspect, FloatingCamera{0.5, 0.3, 0.75, 0.8, 1, 1}, true},
      {"screen only", layout_of("screen-only"), NoCamera{}, true},
      {"fullscreen camera", layout_of("fullscreen-camera"), CameraRect{0, 0, 1777.78, 1000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CameraPlacement p = camera_layout_geometry(c.layout, canvas, 1.0);
    EXPECT_EQ(p.camera, c.camera);
    // None of these layouts moves the screen; the fullscreen camera merely turns it off and leaves
    // its placement as it was.
    EXPECT_EQ(p.screen, canvas);
    EXPECT_EQ(p.show_screen, c.show_screen);
  }
}

}  // namespace
}  // namespace vl_session
