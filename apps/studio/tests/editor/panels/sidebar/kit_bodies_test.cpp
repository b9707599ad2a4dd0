/*
 * Draws single widgets of the kit in small windows and checks their geometry, their results and
 * the shapes they paint. Each test sets a body that runs once per frame and leaves its result in
 * captured locals. A first frame is therefore needed before any rectangle can be clicked or
 * measured. Tests of painted shapes redirect the drawing to a recording painter, emptied at the
 * start of each body.
 */
#include "app/editor/panels/busy_line.h"
#include "support/kit_frames.h"
#include "support/text_boxes.h"
#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <gtest/gtest.h>

#include <imgui.h>

namespace vorelle::widgets {
namespace {
using testing::KitFrames;

// "Reset" is enabled only while the value is more than 1e-9 from its default; a click sets the
// default and raises the flag.
TEST(KitBodies, ResetIsEnabledOnlyAwayFromTheDefault) {
  const struct {
    double value, reset_to;
    bool enabled;
  } cases[] = {{0.5, 0.4999, true}, {0.5, 0.5 + 1e-9, false}, {0.5, 0.5, false}, {32, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value - c.reset_to);
    KitFrames f;
    double value = c.value;
    SliderResult last;
    bool reset_seen = false;
    f.body = [&](ui::Context& ctx) {
      last = field_with_label(ctx, "Amount", value, 0, 100, c.reset_to, "");
      // The result is overwritten on every frame and a click spans several, so the flag is
      // gathered here rather than read from the last one.
      reset_seen = reset_seen || last.reset;
    };
    f.frame();
    f.click(last.reset_rect.center());
    EXPECT_EQ(reset_seen, c.enabled);
    // Compared exactly: a reset assigns the default itself, and a disabled one leaves even a
    // difference of 1e-9 untouched.
    EXPECT_EQ(value, c.enabled ? c.reset_to : c.value);
  }
}

TEST(KitBodies, ASliderWithoutDefaultTakesTheWholeWidthAndNoReset) {
  KitFrames f({300, 200});
  double value = 1;
  SliderResult r;
  f.body = [&](ui::Context& ctx) { r = field_with_label(ctx, "Level", value, 0, 2, std::nullopt, ""); };
  f.frame();
  // Without a default no button is laid out and its rectangle stays empty.
  EXPECT_EQ(r.reset_rect, ui::Rect{});
  // With the button gone, the track and the value column together fill the window from padding to
  // padding.
  EXPECT_FLOAT_EQ(r.value_rect.max.x - r.slider.rect.min.x, 300 - 2 * ImGui::GetStyle().WindowPadding.x);
}

// The value stands beside the track in a column as wide as the wider end, so the thumb passes
// over it at no value: General's padding and the narration speed halfway, where the toolkit
// wrote it under the thumb, and each at its ends.
TEST(KitBodies, ASlidersValueIsNeverUnderItsThumb) {
  // 20 of 0 to 40 and 1.0 of 0.7 to 1.3 both put the thumb at the middle of the track; the other
  // rows put it at an end.
  const struct {
    double value, min, max, reset;
    const char* suffix;
    const char* shown;
  } cases[] = {{20, 0, 40, 10, "%", "20%"}, {0, 0, 40, 10, "%", "0%"}, {40, 0, 40, 10, "%", "40%"},
               {1.0, 0.7, 1.3, 1.0, "\u00d7", "1.00\u00d7"}, {1.3, 0.7, 1.3, 1.0, "\u00d7", "1.30\u00d7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    KitFrames f({430, 200});
    double value = c.value;
    SliderResult r;
    f.body = [&](ui::Context& ctx) { r = field_with_label(ctx, "Padding", value, c.min, c.max, c.reset, c.suffix); };
    f.frame();
    EXPECT_TRUE(testing::text_keeps_to_its_boxes());
    const auto runs = testing::drawn_text_runs();
    const auto shown = std::find_if(runs.begin(), runs.end(), [&](const auto& run) { return run.text == c.shown; });
    // Guards the dereferences below, which would otherwise read past the last run if the value
    // were not drawn.
    ASSERT_NE(shown, runs.end());
    EXPECT_GT(shown->rect.min.x, r.slider.rect.max.x);
    EXPECT_LT(shown->rect.max.x, r.reset_rect.min.x);
  }
}

TEST(KitBodies, ChoiceButtonsReportOnlyAnotherOption) {
  KitFrames f;
  const std::vector<std::string> options{"Off", "+6 dB", "+12 dB", "+18 dB"};
  std::vector<ui::Rect> rects;
  std::vector<std::optional<std::size_t>> chosen;
  // The selected index stays 0 whatever is clicked, since the body only notes what is reported.
  // One entry is added per frame, and the rectangles are those of the latest frame.
  f.body = [&](ui::Context& ctx) {
    rects.clear();
    chosen.push_back(choice_row(ctx, 0, options, &rects));
  };
  f.frame();
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_GE(rects[0].height(), 30);
  EXPECT_FLOAT_EQ(rects[1].min.x - rects[0].max.x, 6);
  chosen.clear();
  f.click(rects[0].center());
  // Clicking the selected button gives four frames without a choice. For another option, below,
  // the choice arrives in the click's last frame.
  EXPECT_EQ(std::count(chosen.begin(), chosen.end(), std::nullopt), 4);
  chosen.clear();
  f.click(rects[2].center());
  EXPECT_EQ(chosen.back(), 2u);
}

TEST(KitBodies, SettingLabelPutsTheSubtitleBelowTheTitle) {
  KitFrames f;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    // Must be a named local, so that it lives until the label below has been drawn.
    PaintInto into(rec);
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    setting_label(ctx, 120, "Mute", "Silences this clip");
  };
  f.frame();
  const auto texts = rec.all<ui::shape::Text>();
  ASSERT_EQ(texts.size(), 2u);
  const widgets::theme::Palette p = palette();
  EXPECT_EQ(texts[0].size, 15);
  EXPECT_EQ(texts[0].color, p.colors[widgets::theme::role::Text]);
  EXPECT_EQ(texts[1].size, 13);
  EXPECT_EQ(texts[1].color, p.colors[widgets::theme::role::MutedText]);
  EXPECT_GT(texts[1].at.y, texts[0].at.y);
  EXPECT_EQ(texts[0].wrap_width, 120);
}

// From (−0.8, −0.8) to (0.8, −0.8) in a 20 × 16 rectangle: 6.4 either side of the centre and
// 6.4 above it.
TEST(KitBodies, TheIconLineScalesByHalfTheSmallerSide) {
  ui::RecordingPainter rec;
  const ui::Rect r{{0, 0}, {20, 16}};
  // The 8 is half of the smaller side, 16. The end points are multiplied by it, while the stroke
  // width of 1.6 is passed through unscaled.
  icon_line(rec, r.center(), 8, ui::kOpaqueWhite, 1.6f, -0.8f, -0.8f, 0.8f, -0.8f);
  const auto lines = rec.all<ui::shape::Line>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].a.x, 10 - 6.4f);
  EXPECT_FLOAT_EQ(lines[0].b.x, 10 + 6.4f);
  EXPECT_FLOAT_EQ(lines[0].a.y, 8 - 6.4f);
  EXPECT_FLOAT_EQ(lines[0].width, 1.6f);
}

TEST(KitBodies, TheBusyLineShowsItsSpinnerWithoutText) {
  KitFrames f;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    panels::busy_line("", ctx);
  };
  f.frame();
  const auto arcs = rec.all<ui::shape::Path>();
  ASSERT_EQ(arcs.size(), 1u);
  // The spinner is a single open arc, drawn even though there is no text beside it.
  EXPECT_FALSE(arcs[0].closed);
  EXPECT_GT(arcs[0].points.size(), 8u);
}

TEST(KitBodies, TheChapterTitleFieldIsAtLeast60Wide) {
  KitFrames f({300, 200});
  std::string title;
  ui::Response r;
  // Only 10 points are offered, far below the minimum, so the field has to ignore the offer.
  f.body = [&](ui::Context& ctx) { r = chapter_title_field(ctx, 10, title); };
  f.frame();
  f.frame();
  EXPECT_GE(r.rect.width() + 24, 60);  // the edit inside the frame's 12-point margins
  // The upper bound shows that the field stops at its minimum rather than growing into the
  // 300-point window.
  EXPECT_LE(r.rect.width() + 24, 61);
}

}  // namespace
}  // namespace vorelle::widgets
