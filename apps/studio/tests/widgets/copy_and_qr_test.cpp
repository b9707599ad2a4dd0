// The copy button's copied form, the copy field's shown line, and the QR box.
#include "support/kit_frames.h"
#include "ui/clipboard.h"
#include "widgets/area.h"
#include "widgets/copy_field.h"

#include <gtest/gtest.h>

namespace vorelle::widgets {
namespace {

namespace role = widgets::theme::role;
using testing::KitFrames;

// True when the frame drew the copied form (the accent check mark) rather than the copy icon.
bool copied_form(const ui::RecordingPainter& rec) {
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  const auto lines = rec.all<ui::shape::Line>();
  return rec.all<ui::shape::StrokeRect>().empty() && lines.size() == 2 && lines[0].color == p.colors[role::Accent];
}

TEST(CopyAndQr, TheCopiedFormLastsOneAndAHalfSecondsOnTheToolkitClock) {
  KitFrames f;
  ui::RecordingPainter rec;
  ui::Response button;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    button = copy_button(ctx, "abc", "Copy the title");
  };
  f.frame();
  EXPECT_FALSE(copied_form(rec));
  EXPECT_EQ(button.rect.width(), 25);
  EXPECT_EQ(button.rect.height(), 21);
  f.click(button.rect.center());
  EXPECT_EQ(ui::clipboard_text(), "abc");

  // The frames that first draw the copied form and its tip are followed by others (the loop draws
  // until a frame changes nothing); the form's own wake-up is what a settled frame asks for.
  f.frame_after(0.5f);
  f.frame_after(0.97f);
  f.frame_after(0.01f);
  (void)f.runner().signal()->take_deadline();
  const auto before = ui::Clock::now();
  f.frame_after(0.01f);
  EXPECT_TRUE(copied_form(rec));
  // It asks for a frame in 250 ms, so the form ends without input: counted from the frame, which
  // began after `before` and ended before now, however long it took.
  const auto deadline = f.runner().signal()->take_deadline();
  ASSERT_TRUE(deadline);
  EXPECT_GT(*deadline - before, std::chrono::milliseconds(150));
  EXPECT_LE(*deadline - ui::Clock::now(), std::chrono::milliseconds(250));

  f.frame_after(0.01f);  // 1.5 s after the click
  EXPECT_FALSE(copied_form(rec));
}

TEST(CopyAndQr, CopyFieldShowsTheFirstLine) {
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const Case& c : {Case{"Title\r\nSecond line", "Title \u2026"}, Case{"Only line\n", "Only line"},
                        Case{"", ""}, Case{"a\nb", "a \u2026"}, Case{"one", "one"}, Case{"\n\n", " \u2026"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(first_line_shown(c.text), c.shown);
  }
  // The button copies the whole text, not the line shown.
  KitFrames f;
  ui::Rect copy_icon;
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    PaintInto into(rec);
    copy_field(ctx, "Title\r\nSecond line", "Copy the description");
    for (const auto& r : rec.all<ui::shape::StrokeRect>())
      if (r.width == 1.6f) copy_icon = r.rect;  // the copy icon's front sheet
  };
  f.frame();
  f.click(copy_icon.center());
  EXPECT_EQ(ui::clipboard_text(), "Title\r\nSecond line");
}

TEST(CopyAndQr, TheSymbolIsDrawnWithAFourModuleQuietZone) {
  const std::string link = "https://v.io/p/abc12345";
  const auto m = qr_matrix(link);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->size, 25);
  ui::RecordingPainter rec;
  paint_qr(rec, {10, 20}, *m);
  const auto rects = rec.all<ui::shape::FillRect>();
  ASSERT_GT(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect, (ui::Rect{{10, 20}, {178, 188}}));
  EXPECT_EQ(rects[0].color, ui::kOpaqueWhite);
  EXPECT_EQ(rects[0].radius, 2);
  const float a = 168.0f / 33.0f;
  float min_x = 1e9f, min_y = 1e9f, max_x = 0, max_y = 0;
  std::size_t dark = 0;
  for (int i = 0; i < 25; ++i)
    for (int j = 0; j < 25; ++j) dark += m->at(i, j);
  ASSERT_EQ(rects.size(), dark + 1);
  for (std::size_t k = 1; k < rects.size(); ++k) {
    EXPECT_EQ(rects[k].color, ui::kOpaqueBlack);
    EXPECT_EQ(rects[k].radius, 0);
    EXPECT_NEAR(rects[k].rect.width(), a + 0.3f, 1e-4);
    min_x = std::min(min_x, rects[k].rect.min.x);
    min_y = std::min(min_y, rects[k].rect.min.y);
    max_x = std::max(max_x, rects[k].rect.max.x);
    max_y = std::max(max_y, rects[k].rect.max.y);
  }
  // The finder patterns touch three corners of the symbol: 4 modules in from the box.
  EXPECT_NEAR(min_x, 10 + 4 * a, 1e-3);
  EXPECT_NEAR(min_y, 20 + 4 * a, 1e-3);
  EXPECT_NEAR(max_x, 178 - 4 * a + 0.3f, 1e-3);
  EXPECT_NEAR(max_y, 188 - 4 * a + 0.3f, 1e-3);
}

TEST(CopyAndQr, TheLinkBoxDrawsItsSymbolOnlyWhenShownAndEncodable) {
  struct Case {
    std::string link;
    bool flag_given, shown, symbol;
  };
  const std::string too_long = "https://v.io/" + std::string(3000, 'x');
  for (const Case& c : {Case{"https://v.io/p/1", true, true, true}, Case{"https://v.io/p/1", true, false, false},
                        Case{"https://v.io/p/1", false, false, false}, Case{too_long, true, true, false}}) {
    SCOPED_TRACE(c.link.size());
    KitFrames f;
    ui::RecordingPainter rec;
    bool shown = c.shown;
    f.body = [&](ui::Context& ctx) {
      rec.shapes.clear();
      PaintInto into(rec);
      qr_code(ctx, c.link, c.flag_given ? &shown : nullptr);
    };
    f.frame();
    bool white_box = false;
    for (const auto& r : rec.all<ui::shape::FillRect>())
      white_box = white_box || (r.color == ui::kOpaqueWhite && r.rect.width() == kQrSide);
    EXPECT_EQ(white_box, c.symbol);
  }
  EXPECT_FALSE(qr_matrix("https://v.io/" + std::string(3000, 'x')));
}

}  // namespace
}  // namespace vorelle::widgets
