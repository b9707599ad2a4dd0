// The widget kit's controls: their sizes, layout rules and colours, and clicks on them in
// headless frames.
#include "support/kit_frames.h"
#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vorelle::widgets {
namespace {

namespace role = widgets::theme::role;
using testing::KitFrames;

// Drops the position, so a drawn control can be compared with the size functions wherever the
// layout put it.
ui::Vec2 size_of(const ui::Response& r) { return {r.rect.width(), r.rect.height()}; }

TEST(WidgetKit, SizeTable) {
  EXPECT_EQ(icon_button_size(13), (ui::Vec2{25, 21}));
  // A dropdown adds 46 to its text width and 18 more for the chevron: 50 gives 96, then 114. The
  // empty labels drawn below leave just those parts, 46 and 64. In the same way the sparkle button
  // adds 32, so 40 gives 72 and an empty label 32.
  EXPECT_EQ(dropdown_button_size(50, false), (ui::Vec2{96, 32}));
  EXPECT_EQ(dropdown_button_size(50, true), (ui::Vec2{114, 32}));
  EXPECT_EQ(sparkle_button_size(40), (ui::Vec2{72, 22}));
  EXPECT_EQ(kToolButtonSize, (ui::Vec2{40, 40}));
  EXPECT_EQ(kSquareIconButtonSize, (ui::Vec2{32, 32}));
  EXPECT_EQ(check_row_size(0), (ui::Vec2{44, 24}));
  EXPECT_EQ(toggle_chip_size({30, 9}), (ui::Vec2{54, 20}));

  // Drawn, the controls take exactly those sizes.
  KitFrames f;
  std::vector<ui::Vec2> got;
  // The body assigns the whole list each time it runs, so the sizes compared are those of its
  // latest run and do not pile up over frames.
  f.body = [&](ui::Context& ctx) {
    got = {size_of(icon_button(ctx, Icon::Copy, 13, "", {})), size_of(dropdown_button(ctx, Icon::Format, "", false)),
           size_of(dropdown_button(ctx, Icon::Format, "", true)), size_of(sparkle_button(ctx, "")),
           size_of(tool_button(ctx, Icon::Crop, true, "")), size_of(square_icon_button(ctx, Icon::ZoomIn, "")),
           size_of(check_row(ctx, true, ""))};
    bool on = false;
    got.push_back(size_of(toggle_chip(ctx, on, "small", LabelWrap::Wrap, 9)));
  };
  f.frame();
  // The chip's width depends on how wide its label is drawn, so the expected value borrows it from
  // the result; for the chip only the height of 20 is really checked.
  EXPECT_EQ(got, (std::vector<ui::Vec2>{{25, 21}, {46, 32}, {64, 32}, {32, 22}, {40, 40}, {32, 32}, {44, 24}, {got.back().x, 20}}));
}

TEST(WidgetKit, LayoutRules) {
  struct Case {
    float available, left_column, rail_with_default, rail_without, chip_limit;
  };
  // The widths fit a subtraction with a floor. The left column is the available width less 60 but
  // at least 80, so 300 gives 240 and 120 gives 80. The rail loses 64 when there is a default,
  // with the same floor of 80. The chip limit loses 20 and stops at 40, so 30 gives 40 and not 10.
  for (const Case& c : {Case{300, 240, 236, 300, 280}, Case{120, 80, 80, 120, 100}, Case{30, 80, 80, 80, 40}}) {
    SCOPED_TRACE(c.available);
    EXPECT_EQ(setting_row_left_width(c.available), c.left_column);
    EXPECT_EQ(slider_rail_width(c.available, true), c.rail_with_default);
    EXPECT_EQ(slider_rail_width(c.available, false), c.rail_without);
    EXPECT_EQ(chip_label_limit(c.available, 8), c.chip_limit);
  }
  const ui::Rect track{{100, 0}, {144, 26}};
  // The knob's centre stays half the track's height, 13, from either end: 100 + 13 = 113 when off
  // and 144 - 13 = 131 when on.
  EXPECT_EQ(toggle_knob_x(track, 0), 113);
  EXPECT_EQ(toggle_knob_x(track, 1), 131);
}

// The decimals follow the width of the range, not the value: ranges of 40 and more show none, 9
// and 2 show one, 0.6 shows two. An empty range, 0.5 to 0.5, also gets two.
TEST(WidgetKit, SliderNumbersAreRoundedToTheirRange) {
  struct Case {
    double min, max;
    const char* suffix;
    double value;
    const char* shown;
  };
  for (const Case& c : {Case{0, 40, "%", 8.96104, "9%"}, Case{0, 100, "", 33.7662, "34"},
                        Case{-180, 180, "\u00B0", 12.7, "13\u00B0"}, Case{1, 10, " s", 3.04, "3.0 s"},
                        Case{0, 2, "\u00D7", 1.26, "1.3\u00D7"}, Case{0, 0.6, "", 0.3, "0.30"},
                        Case{0.5, 0.5, "", 0.5, "0.50"}}) {
    SCOPED_TRACE(c.shown);
    char shown[64];
    // The result of slider_format is itself the printf format and takes one double. A percent sign
    // in the suffix therefore has to be escaped in it, or the first case would not print as 9%.
    std::snprintf(shown, sizeof shown, slider_format(c.min, c.max, c.suffix).c_str(), c.value);
    EXPECT_STREQ(shown, c.shown);
  }
}

TEST(WidgetKit, TheToggleTrackMixesInLinearLight) {
  const ui::Rgba off{0, 0, 0, 255}, on{255, 255, 255, 255};
  // Both ends have to come back byte for byte, so the trip into linear light and back may not
  // shift a resting toggle's colour.
  EXPECT_EQ(toggle_track_color(off, on, 0), off);
  EXPECT_EQ(toggle_track_color(off, on, 1), on);
  // Half-way in linear light is sRGB 188, not the 128 of a plain byte mix.
  EXPECT_EQ(toggle_track_color(off, on, 0.5f), (ui::Rgba{188, 188, 188, 255}));
  // Here red and blue rise while green falls, so the ends are also checked for channels that move
  // in opposite directions.
  const ui::Rgba a{40, 60, 80, 255}, b{120, 30, 200, 255};
  EXPECT_EQ(toggle_track_color(a, b, 0), a);
  EXPECT_EQ(toggle_track_color(a, b, 1), b);
  // Colour × f on premultiplied bytes: + 0.5, clamped, truncated.
  EXPECT_EQ(ui::scaled({100, 3, 255, 255}, 0.5f), (ui::Rgba{50, 2, 128, 128}));
  EXPECT_EQ(ui::scaled({200, 200, 200, 200}, 2.0f), (ui::Rgba{255, 255, 255, 255}));
}

TEST(WidgetKit, ChipLabelsAreCutOnCodePoints) {
  // Each code point counts as 10 wide, so a limit of 50 holds five of them however many bytes they
  // take.
  const MeasureWidth ten_per_scalar = [](std::string_view s) { return 10.0f * vl::unicode::scalar_count(s); };
  struct Case {
    const char* text;
    float limit;
    const char* shown;
    bool shortened;
  };
  // A text exactly as wide as its limit is kept whole, and the ellipsis counts towards the width:
  // at 60, five letters and the ellipsis fit. At 5 not even the ellipsis fits, and it is shown all
  // the same.
  for (const Case& c : {Case{"Hello", 50, "Hello", false}, Case{"Hello world", 60, "Hello\u2026", true},
                        Case{"Grüße aus Köln", 50, "Grüß\u2026", true}, Case{"ab\u00a0cd", 30, "ab\u2026", true},
                        Case{"日本語のラベル", 40, "日本語\u2026", true}, Case{"Wide", 5, "\u2026", true}}) {
    SCOPED_TRACE(c.text);
    const FittedLabel got = fit_label(c.text, c.limit, ten_per_scalar);
    EXPECT_EQ(got.text, c.shown);
    EXPECT_EQ(got.shortened, c.shortened);
  }
}

TEST(WidgetKit, LinesOfWordsAreCutAfterAWholeWord) {
  const MeasureWidth ten_per_scalar = [](std::string_view s) { return 10.0f * vl::unicode::scalar_count(s); };
  struct Case {
    const char* text;
    float limit;
    const char* shown;
  };
  // The first text has 21 code points and just fits 210. At 130 there is room for part of the next
  // word, but the cut goes back to the end of "clip". The spaces before a cut are dropped, as in
  // "Saved…". When the first word alone is too long it is cut inside: four letters and the
  // ellipsis fill 50.
  for (const Case& c : {Case{"Audio clip speed 1.5\u00D7", 210, "Audio clip speed 1.5\u00D7"},
                        Case{"Audio clip speed 1.5\u00D7", 130, "Audio clip\u2026"},
                        Case{"Saved  just now", 70, "Saved\u2026"},
                        Case{"Unbelievably long", 50, "Unbe\u2026"}}) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(fit_words(c.text, c.limit, ten_per_scalar).text, c.shown);
  }
}

TEST(WidgetKit, CheckRowLooksEnabledAndDisabled) {
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    KitFrames f;
    ui::RecordingPainter rec;
    ui::Response row;
    f.body = [&](ui::Context& ctx) {
      // The recorder is emptied on every run of the body, so the checks below count the shapes of
      // the latest frame only.
      rec.shapes.clear();
      // Painting goes to the recorder while this object lives, so it has to be created before the
      // row is drawn.
      PaintInto into(rec);
      ImGui::BeginDisabled(!enabled);
      row = check_row(ctx, true, "Option");
      ImGui::EndDisabled();
    };
    f.frame();
    const ui::Vec2 at = row.rect.center();
    bool clicked = false;
    // The pointer is sent to the same place in two frames, and the hover state and shapes checked
    // are those of the second.
    f.frame({ui::ev::PointerMoved{at}});
    f.frame({ui::ev::PointerMoved{at}});
    EXPECT_EQ(row.hovered, enabled);
    const auto fills = rec.all<ui::shape::FillRect>();
    // The hover background is the only filled rectangle of a row, so a disabled row, which does
    // not react to the pointer, has none.
    ASSERT_EQ(fills.size(), enabled ? 1u : 0u);
    if (enabled) {
      EXPECT_EQ(fills[0].color, p.colors[role::Raised]);
    }
    const auto mark = rec.all<ui::shape::Line>();
    ASSERT_EQ(mark.size(), 2u);  // the check mark
    EXPECT_EQ(mark[0].color, p.colors[enabled ? role::Accent : role::FaintText]);
    const auto label = rec.all<ui::shape::Text>().at(0);
    EXPECT_EQ(label.color, p.colors[enabled ? role::Text : role::FaintText]);
    EXPECT_EQ(label.at.x, row.rect.min.x + 30);
    // Press and release come in separate frames. The body overwrites the response each time, so
    // the click has to be read right after the release.
    f.frame({ui::ev::Button{0, true}});
    f.frame({ui::ev::Button{0, false}});
    clicked = row.clicked;
    EXPECT_EQ(clicked, enabled);
  }
}

TEST(WidgetKit, HeadlessClicksFlipToggles) {
  KitFrames f;
  bool setting = false, chip = false;
  std::vector<bool> flips;
  ui::Response chip_response;
  ui::Rect switch_rect;
  f.body = [&](ui::Context& ctx) {
    // Fixed places keep the two controls apart: the switch ends at y = 46 and the chip starts at
    // 100, so a click on one cannot hit the other.
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    const ui::Response s = toggle_switch(ctx, setting);
    switch_rect = s.rect;
    flips.push_back(s.changed);
    ImGui::SetCursorScreenPos(ImVec2(20, 100));
    chip_response = toggle_chip(ctx, chip, "Countdown");
  };
  f.frame();
  EXPECT_EQ(switch_rect.width(), 44);
  EXPECT_EQ(switch_rect.height(), 26);
  // Drops the entry of the layout frame, so the list holds only the frames of the click.
  flips.clear();
  f.click(switch_rect.center());
  EXPECT_TRUE(setting);
  // One click runs the body four times, and the change is reported in the last of them.
  EXPECT_EQ(flips, (std::vector<bool>{false, false, false, true}));
  f.frame();
  EXPECT_FALSE(flips.back());  // only in the frame of the click

  f.click(chip_response.rect.center());
  EXPECT_TRUE(chip);
  f.click(chip_response.rect.center());
  EXPECT_FALSE(chip);
}

TEST(WidgetKit, SettingRowKeepsItsSwitchAtTheRightEdge) {
  KitFrames f({130, 200});  // narrower than 140: the left column stays 80 wide
  bool value = true;
  int flips = 0;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    // Adds 1 for each frame that reports a flip, so a change reported twice for one click would
    // show up as 2.
    flips += setting_row(ctx, "Show cursor", "", value);
  };
  f.frame();
  const auto texts = rec.all<ui::shape::Text>();
  ASSERT_EQ(texts.size(), 1u);  // no description
  EXPECT_EQ(texts[0].wrap_width, 80);
  const auto track = rec.all<ui::shape::FillRect>().at(0);
  EXPECT_EQ(track.radius, 13);
  // The track ends where the window's content does, even though the left column kept its minimum
  // width of 80.
  EXPECT_EQ(track.rect.max.x, 130 - ImGui::GetStyle().WindowPadding.x);
  f.click(track.rect.center());
  EXPECT_EQ(flips, 1);
  EXPECT_FALSE(value);
}

TEST(WidgetKit, ChipAndChoiceRowsReportOnlyANewIndex) {
  KitFrames f;
  const std::vector<std::string> options{"Small", "Medium", "Large"};
  std::optional<std::size_t> chip, choice;
  // The selection is handed to both rows and is not updated by a click, so index 1 stays the
  // selected one throughout.
  std::optional<std::size_t> selected = 1;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    // Stored only when the row reports an index, so a result outlives the later frames of a click.
    // The check that the selected chip reports nothing therefore has to come before the click on
    // another chip.
    if (auto c = chip_row(ctx, selected, options)) chip = c;
    ImGui::SetCursorScreenPos(ImVec2(10, 100));
    if (auto c = choice_row(ctx, selected, options)) choice = c;
  };
  f.frame();
  // Chip fills: only the selected one has a fill; borders: accent hover for it, border otherwise.
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  std::vector<ui::shape::StrokeRect> chip_borders;
  // Both rows draw borders into the same recorder. The choice row starts at y = 100, so the height
  // tells the chips apart.
  for (const auto& b : rec.all<ui::shape::StrokeRect>())
    if (b.rect.min.y < 100) chip_borders.push_back(b);
  ASSERT_EQ(chip_borders.size(), 3u);
  EXPECT_EQ(chip_borders[1].color, p.colors[role::AccentHover]);
  EXPECT_EQ(chip_borders[1].width, 1.5f);
  EXPECT_EQ(chip_borders[0].color, p.colors[role::Border]);
  // Even a short label such as "Small" gets a chip of at least 44 x 30.
  EXPECT_GE(chip_borders[0].rect.width(), 44);
  EXPECT_GE(chip_borders[0].rect.height(), 30);

  f.click(chip_borders[1].rect.center());  // the selected chip: nothing
  EXPECT_FALSE(chip);
  f.click(chip_borders[2].rect.center());
  EXPECT_EQ(chip, 2u);
  // The choice row starts 90 below the chip row, so the first chip's centre moved down by 90 falls
  // on the first choice.
  f.click({chip_borders[0].rect.center().x, chip_borders[0].rect.center().y + 90});
  EXPECT_EQ(choice, 0u);
}

}  // namespace
}  // namespace vorelle::widgets

namespace vorelle::widgets {
namespace {

TEST(WidgetKit, TextFieldsTakeFocusAndEditsWithABorderOneFrameLate) {
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  testing::KitFrames f;
  std::string line, words;
  ui::RecordingPainter rec;
  ui::Response single, multi;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    single = text_field(ctx, line, "Search music");
    multi = text_field_multiline(ctx, words, "Wrap words in * to colour them", 2);
  };
  // Border colours in drawing order: index 0 is the single-line field, index 1 the multi-line one.
  // This holds as long as each field strokes exactly one rectangle.
  auto borders = [&] {
    std::vector<ui::Rgba> out;
    for (const auto& b : rec.all<ui::shape::StrokeRect>()) out.push_back(b.color);
    return out;
  };
  f.frame();
  EXPECT_EQ(single.rect.height(), 36);
  EXPECT_EQ(borders(), (std::vector<ui::Rgba>{p.colors[widgets::theme::role::Border], p.colors[widgets::theme::role::Border]}));
  // The multi-line edit has no hint of its own: the kit paints it, in the faint colour.
  const auto texts = rec.all<ui::shape::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Wrap words in * to colour them");
  EXPECT_EQ(texts[0].color, p.colors[widgets::theme::role::FaintText]);

  f.click(single.rect.center());
  EXPECT_TRUE(single.has_focus);
  // Both letters arrive in one frame, and the field takes them in order and reports a single
  // change.
  f.frame({ui::ev::Text{U'h'}, ui::ev::Text{U'i'}});
  EXPECT_TRUE(single.changed);
  EXPECT_EQ(line, "hi");
  EXPECT_EQ(borders()[0], p.colors[widgets::theme::role::Accent]);
  EXPECT_EQ(borders()[1], p.colors[widgets::theme::role::Border]);

  // Focus moves to the multi-line field: its border follows a frame later.
  f.click(multi.rect.center());
  // The border is drawn from the focus of the frame before, so one more frame is needed before the
  // accent colour moves to the second field.
  f.frame();
  EXPECT_EQ(borders(), (std::vector<ui::Rgba>{p.colors[widgets::theme::role::Border], p.colors[widgets::theme::role::Accent]}));
  EXPECT_FALSE(rec.all<ui::shape::Text>().empty());  // the hint stays while the text is empty
}

}  // namespace
}  // namespace vorelle::widgets
