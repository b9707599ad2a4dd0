// The export window's progress bar and group heading.
#include "support/kit_frames.h"
#include "widgets/area.h"
#include "widgets/progress.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

namespace vorelle::widgets {
namespace {

namespace role = widgets::theme::role;

TEST(ProgressBar, TheFillIsClampedToTheBar) {
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  struct Case {
    float fraction;
    std::optional<float> fill_share;  // of the bar's width; none: no fill drawn
  };
  // A share of 1.5 stops at the full width, so the fill is as wide as the track; -0.2 must leave
  // no fill shape at all, not one of zero width.
  for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.2f, std::nullopt}}) {
    SCOPED_TRACE(c.fraction);
    testing::KitFrames f;
    ui::RecordingPainter rec;
    f.body = [&](ui::Context& ctx) {
      // The recorder outlives the frame, so it is emptied on each draw to keep the exact counts
      // below to one frame's shapes.
      rec.shapes.clear();
      PaintInto into(rec);
      progress_bar(ctx, c.fraction);
    };
    f.frame();
    const auto rects = rec.all<ui::shape::FillRect>();
    // The track is recorded first and the fill over it. A wrong count ends the test here, before
    // rects[1] is read.
    ASSERT_EQ(rects.size(), c.fill_share ? 2u : 1u);
    EXPECT_EQ(rects[0].color, p.colors[role::HoverBg]);
    EXPECT_EQ(rects[0].rect.height(), 6);
    EXPECT_EQ(rects[0].radius, 2);
    if (c.fill_share) {
      EXPECT_EQ(rects[1].color, p.colors[role::Accent]);
      EXPECT_NEAR(rects[1].rect.width(), rects[0].rect.width() * *c.fill_share, 1e-3);
      // Both start at the same top left corner, so the fill grows rightwards from the track's left
      // edge.
      EXPECT_EQ(rects[1].rect.min, rects[0].rect.min);
    }
  }
}

TEST(ProgressBar, SubheadingIsThirteenPointText) {
  testing::KitFrames f;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    subheading(ctx, "Links");
  };
  f.frame();
  const auto texts = rec.all<ui::shape::Text>();
  // Exactly one text, which also makes texts[0] valid below.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Links");
  EXPECT_EQ(texts[0].size, 13);
  EXPECT_EQ(texts[0].color, widgets::theme::ACTIVE_PALETTE.read().colors[role::Text]);
}

}  // namespace
}  // namespace vorelle::widgets
