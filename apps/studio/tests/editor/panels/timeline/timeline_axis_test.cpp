// The timeline's axis and view: display time both ways, snapping, the fit, the ruler, the
// wheel, following the playhead, the lanes' places, and the item body and number texts.
#include "app/editor/panels/timeline/clip_lane.h"
#include "app/editor/panels/timeline/display_time.h"
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorelle::timeline {
namespace {

vl_engine::TimelineSegment seg(std::size_t i, double out_start, double out_end, double src_start, double src_end,
                               double scale = 1, bool card = false) {
  return {i, out_start, out_end, src_start, src_end, scale, card};
}

// 2 s at normal speed, 10 s of source played in 5 s, a 3 s title card.
Axis mixed_axis() {
  return Axis({seg(0, 0, 2000, 0, 2000), seg(1, 2000, 7000, 10000, 20000, 0.5),
               seg(2, 7000, 10000, 20000, 20000, 1, true)});
}

TEST(TimelineAxis, DisplayTimeRoundTrips) {
  const Axis mixed = mixed_axis();
  const Axis empty;
  const TimelineView view{100, 40, 30};
  struct Case {
    const Axis* axis;
    double output_ms, display_ms;
  };
  const Case cases[] = {
      {&mixed, 1000, 1000},    // normal speed: one to one
      {&mixed, 4500, 7000},    // 2.5 s into the speed-2 segment shows 5 s into its 10 s
      {&mixed, 7000, 12000},   // the card starts where the fast segment's source width ends
      {&mixed, 8500, 13500},   // inside a card: one to one
      {&mixed, 11000, 16000},  // 1 s past the end lies 1 s past the axis' end
      {&empty, 2500, 2500},    // no segments: output time is display time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output_ms);
    EXPECT_DOUBLE_EQ(c.axis->display_ms(c.output_ms), c.display_ms);
    const float x = time_to_x(view, *c.axis, c.output_ms);
    EXPECT_FLOAT_EQ(x, 100 + 12 + static_cast<float>(c.display_ms / 1000) * 40 - 30);
    EXPECT_NEAR(x_to_time(view, *c.axis, x), c.output_ms, 0.5);
  }
  // The playhead in the middle of the fast segment stands in the middle of its drawn width.
  const float left = time_to_x(view, mixed, 2000), right = time_to_x(view, mixed, 7000);
  EXPECT_FLOAT_EQ(time_to_x(view, mixed, 4500), (left + right) / 2);
  EXPECT_DOUBLE_EQ(mixed.total_display_ms(), 15000);
}

// The clip lane places segment edges by the axis' prefix sums: the same x as mapping their output
// times, an empty title card between two clips included.
TEST(TimelineAxis, SegmentEdgesAreThePrefixSums) {
  const Axis axis({seg(0, 0, 2000, 0, 2000), seg(1, 2000, 2000, 2000, 2000, 1, true),
                   seg(2, 2000, 7000, 10000, 20000, 0.5), seg(3, 7000, 10000, 20000, 20000, 1, true)});
  const TimelineView view{100, 37.5f, 12};
  for (std::size_t i = 0; i < axis.segments().size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(x_at_display(view, axis.display_start(i)), time_to_x(view, axis, axis.segments()[i].output_start_ms));
    EXPECT_FLOAT_EQ(x_at_display(view, axis.display_start(i + 1)), time_to_x(view, axis, axis.segments()[i].output_end_ms));
  }
}

TEST(TimelineAxis, SnappingTakesTheNearestWithinSixPixels) {
  const Axis axis;
  const TimelineView view{0, 8, 0};  // 125 ms a pixel, exact in floats
  const auto px = [](double n) { return 8000 + n * 125; };
  struct Case {
    const char* name;
    std::vector<double> candidates;
    double playhead;
    std::optional<double> snapped;
  };
  const Case cases[] = {
      {"6 px snaps", {px(6)}, px(40), px(6)},
      {"7 px does not", {px(7)}, px(40), std::nullopt},
      {"3 px beats 5 px", {px(5), px(-3)}, px(40), px(-3)},
      {"a tie keeps the first", {px(-3), px(3)}, px(40), px(-3)},
      {"the playhead loses a tie", {px(3)}, px(-3), px(3)},
      {"a nearer playhead wins", {px(3)}, px(-2), px(-2)},
      {"the playhead alone", {}, px(4), px(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(snap_time(c.candidates, c.playhead, px(0), view, axis), c.snapped);
  }
}

TEST(TimelineAxis, FitAndRuler) {
  EXPECT_EQ(fit_px_per_s(624, 10000), 60.0f);
  EXPECT_EQ(fit_px_per_s(624, 500), 400.0f);  // the zoom limit
  EXPECT_EQ(fit_px_per_s(20, 10000), std::nullopt);  // no room: left as it is
  EXPECT_EQ(ruler_step_s(40), 2);
  EXPECT_EQ(ruler_step_s(400), 0.25);
  EXPECT_EQ(ruler_step_s(0.01f), 600);
  EXPECT_EQ(ruler_label(0.5), "0:00.5");
  EXPECT_EQ(ruler_label(2.5), "0:02.5");
  EXPECT_EQ(ruler_label(75), "1:15");
  EXPECT_EQ(ruler_label(1), "0:01");
}

TEST(TimelineAxis, WheelZoomKeepsTheTimeUnderThePointer) {
  TimelineState st;
  st.px_per_s = 40;
  st.scroll = 100;
  const float left = 50, pointer = 300;
  const double before = (pointer - left - 12 + st.scroll) / st.px_per_s;
  apply_wheel(st, Wheel{0, 50, 1, false, pointer}, left);
  EXPECT_FLOAT_EQ(st.px_per_s, 48);  // 1 + 50 × 0.004
  EXPECT_NEAR((pointer - left - 12 + st.scroll) / st.px_per_s, before, 1e-4);
  EXPECT_FALSE(st.follow_playhead);

  // Shift turns the wheel sideways and never zooms.
  TimelineState side;
  side.scroll = 100;
  apply_wheel(side, Wheel{0, 30, 1, true, pointer}, left);
  EXPECT_EQ(side.px_per_s, 40);
  EXPECT_EQ(side.scroll, 70);
  EXPECT_EQ(max_scroll(40, 10000, 300), 400 + 24 - 300);
  EXPECT_EQ(max_scroll(40, 1000, 300), 0);
}

TEST(TimelineAxis, FollowScrollPutsThePlayheadAFifthIn) {
  EXPECT_EQ(follow_scroll(400, 0, 800, 30000, 40), std::nullopt);  // in view
  EXPECT_EQ(follow_scroll(770, 0, 800, 30000, 40), 30 * 40 - 160);  // within 40 px of the right edge
  EXPECT_EQ(follow_scroll(-5, 0, 800, 1000, 40), 0);                 // never before the start
}

TEST(TimelineAxis, LaneTopsAndHeights) {
  const LaneLayout bare = lay_out_lanes(std::nullopt, 0, false, false);
  EXPECT_EQ(bare.content_height, 126);
  EXPECT_EQ(bare.below_lanes, 128);
  EXPECT_FALSE(bare.masks || bare.zooms || bare.audio);

  const LaneLayout zooms = lay_out_lanes(std::nullopt, 0, false, true);
  EXPECT_EQ(zooms.zooms, 128);
  const LaneLayout both = lay_out_lanes(std::nullopt, 0, true, true);
  EXPECT_EQ(both.masks, 128);  // the first mask takes the zoom lane's place
  EXPECT_EQ(both.zooms, 184);  // and moves it 56 px down
  EXPECT_EQ(both.content_height, 126 + 56 + 56);

  const LaneLayout full = lay_out_lanes(2, 3, true, false);
  EXPECT_EQ(full.audio, 128);
  EXPECT_EQ(full.audio_height, 2 * 44 + 4);
  EXPECT_EQ(full.layers, 128 + 92 + 8);
  EXPECT_EQ(full.layers_height, 3 * 40 + 2 * 4);
  EXPECT_EQ(full.masks, 228 + 128 + 8);
  EXPECT_EQ(full.content_height, 126 + (92 + 8) + (128 + 8) + 56);
}

TEST(TimelineAxis, FormatTrimmedAndLabels) {
  const std::pair<double, const char*> cases[] = {
      {2.0, "2"},   {1.5, "1.5"}, {0.25, "0.25"}, {4.0 / 3, "1.33"},   {1.999, "2"},
      {0.999999999999, "1"},      {-3.0, "-3"},   {-0.001, "-0"},     {NAN, "NaN"}, {INFINITY, "inf"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(format_trimmed(v), text) << v;
  EXPECT_EQ(clip_label(12400, 0.5), "12s  \u23F1 2\u00D7");
  EXPECT_EQ(clip_label(9960, 1), "10.0s  \u23F1 1\u00D7");
}

TEST(TimelineAxis, BodyAlphas) {
  const ui::Rect r{{0, 0}, {100, 40}};
  for (const bool selected : {true, false}) {
    ui::RecordingPainter p;
    paint_item_body(p, r, ui::Rgba{255, 255, 255, 255}, selected);
    const auto fill = p.all<ui::shape::FillRect>();
    const auto stroke = p.all<ui::shape::StrokeRect>();
    ASSERT_EQ(fill.size(), 1u);
    ASSERT_EQ(stroke.size(), 1u);
    EXPECT_EQ(fill[0].color.a, selected ? 107 : 66);
    EXPECT_EQ(stroke[0].color.a, selected ? 255 : 191);
    EXPECT_EQ(stroke[0].width, selected ? 2 : 1);
    EXPECT_EQ(stroke[0].at, ui::StrokeAt::Inside);
    EXPECT_EQ(fill[0].radius, 8);
  }
}

}  // namespace
}  // namespace vorelle::timeline
