// The progress ring's geometry as it paints it: the radius's clamps, the arc of a known
// fraction from the top, the spinner's quarter turning 5 radians a second, and the label.
#include "app/editor/panels/sidebar/progress_ring.h"
#include "support/kit_frames.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vorelle::sidebar {
namespace {

// Paints the ring for one headless frame into a recording painter and compares the recorded shapes
// with numbers worked out by hand. The radius and arc helpers are also called directly, so a wrong
// formula and a wrong use of it in the painting fail at different checks. The clock is passed in
// only for the direct arc calls, which keeps the spinner's turning testable without waiting.
constexpr float kPi = std::numbers::pi_v<float>;


// One frame of the ring over `tile`.
ui::RecordingPainter ring(ui::Rect tile, RingMode mode, float fraction) {
  vorelle::testing::KitFrames f;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    // Keeps the shapes of the last run alone should the body run more than once; the tests count
    // shapes exactly.
    rec.shapes.clear();
    widgets::PaintInto into(rec);
    progress_ring(ctx, tile, mode, fraction);
  };
  f.frame();
  return rec;
}

TEST(ProgressRing, TheRadiusFollowsTheTileWithinItsClamps) {
  struct Case {
    ui::Rect tile;
    float radius;
  };
  // The 100-point tile gets 18; in the same proportion 20 would give 3.6 and 300 would give 54, so
  // 10 and 22 are the clamps. The third tile starts at (10, 10), which catches a centre taken from
  // the size alone.
  const Case cases[] = {{{{0, 0}, {20, 200}}, 10}, {{{0, 0}, {300, 300}}, 22}, {{{10, 10}, {110, 110}}, 18}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(progress_ring_radius(c.tile), c.radius);
    const ui::RecordingPainter rec = ring(c.tile, RingMode::Spinning, 0);
    const auto circles = rec.all<ui::shape::StrokeCircle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_FLOAT_EQ(circles[0].radius, c.radius);
    EXPECT_EQ(circles[0].centre, c.tile.center());
    const auto scrim = rec.all<ui::shape::FillRect>();
    ASSERT_EQ(scrim.size(), 1u);
    EXPECT_EQ(scrim[0].rect, c.tile);
    EXPECT_EQ(scrim[0].radius, 9);
  }
}

TEST(ProgressRing, AKnownFractionFillsFromTheTopWithItsPercentUnderneath) {
  struct Case {
    float fraction;
    float sweep;
    std::string label;
    std::size_t points;
  };
  // Points are segments plus one: 0.456 × 48 = 21.9 makes 22 segments and 23 points. Fraction 0
  // still gets two segments.
  const Case cases[] = {
      {0, 0.02f * 2 * kPi, "0%", 3},        // still a short arc
      {0.456f, 0.456f * 2 * kPi, "46%", 23},  // ceil(0.456 × 48) segments
      {1, 2 * kPi, "100%", 49},
  };
  const ui::Rect tile{{0, 0}, {100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RingArc arc = progress_ring_arc(RingMode::Fraction, c.fraction, 123.0);
    // y grows downwards, so minus a quarter turn points up.
    EXPECT_FLOAT_EQ(arc.start, -kPi / 2);
    EXPECT_NEAR(arc.sweep, c.sweep, 1e-5);
    const ui::RecordingPainter rec = ring(tile, RingMode::Fraction, c.fraction);
    const auto paths = rec.all<ui::shape::Path>();
    ASSERT_EQ(paths.size(), 1u);
    // Open even at 100%, where the last point meets the first.
    EXPECT_FALSE(paths[0].closed);
    ASSERT_EQ(paths[0].points.size(), c.points);
    EXPECT_NEAR(paths[0].points.front().x, 50, 1e-3);  // the top of the ring
    EXPECT_NEAR(paths[0].points.front().y, 50 - 18, 1e-3);
    const auto texts = rec.all<ui::shape::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.label);
    EXPECT_EQ(texts[0].size, 11);
    EXPECT_FLOAT_EQ(texts[0].at.y, 50 + 18 + 12);
  }
}

TEST(ProgressRing, TheSpinnerIsAQuarterThatTurnsFiveRadiansASecondWithoutALabel) {
  const RingArc a = progress_ring_arc(RingMode::Spinning, 0.7f, 10.0);
  const RingArc b = progress_ring_arc(RingMode::Spinning, 0.7f, 10.1);
  EXPECT_FLOAT_EQ(a.sweep, kPi / 2);
  // The remainder drops whole turns, so a start angle wrapped between the two moments still
  // differs by 0.1 s × 5 = 0.5.
  EXPECT_NEAR(std::remainder(b.start - a.start, 2 * kPi), 0.5, 1e-4);
  EXPECT_TRUE(ring({{0, 0}, {100, 100}}, RingMode::Spinning, 0.7f).all<ui::shape::Text>().empty());
}

}  // namespace
}  // namespace vorelle::sidebar
