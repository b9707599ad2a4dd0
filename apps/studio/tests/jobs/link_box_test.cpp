// The share link box beyond the widget kit's own tests: its QR toggle and the symbol's colours
// in either theme.
#include "support/kit_frames.h"
#include "widgets/area.h"
#include "widgets/copy_field.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

namespace vorelle::widgets {
namespace {

namespace role = widgets::theme::role;
using testing::KitFrames;

// The filled squares of the QR icon: the only small filled rectangles the row draws before the
// symbol's white box.
std::vector<ui::shape::FillRect> qr_icon_squares(const ui::RecordingPainter& rec) {
  std::vector<ui::shape::FillRect> out;
  for (const auto& r : rec.all<ui::shape::FillRect>()) {
    if (r.color == ui::kOpaqueWhite && r.rect.width() == kQrSide) break;
    if (r.rect.width() < 6 && r.rect.width() > 0.5f) out.push_back(r);
  }
  return out;
}

bool draws_symbol(const ui::RecordingPainter& rec) {
  for (const auto& r : rec.all<ui::shape::FillRect>())
    if (r.color == ui::kOpaqueWhite && r.rect.width() == kQrSide) return true;
  return false;
}

// A box of `link` with its QR code shown, each frame's shapes recorded.
struct Box {
  explicit Box(std::string link) : link(std::move(link)) {
    f.body = [this](ui::Context& ctx) {
      rec.shapes.clear();
      PaintInto into(rec);
      qr_code(ctx, this->link, &shown);
    };
  }
  std::string link;
  bool shown = true;
  KitFrames f;
  ui::RecordingPainter rec;
};

TEST(LinkBox, TheQrButtonHidesTheCodeInTheSameFrame) {
  Box box("https://watch.example/s/ljd2AcJLxAXd");
  bool& shown = box.shown;
  KitFrames& f = box.f;
  const ui::RecordingPainter& rec = box.rec;
  f.frame();
  ASSERT_TRUE(draws_symbol(rec));
  const auto squares = qr_icon_squares(rec);
  ASSERT_EQ(squares.size(), 2u);
  const ui::Vec2 at = squares[0].rect.center();
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::PointerMoved{at}});
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  EXPECT_EQ(qr_icon_squares(rec)[0].color, p.colors[role::Accent]);  // shown, under the pointer
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::Button{0, false}});
  EXPECT_FALSE(shown);
  EXPECT_FALSE(draws_symbol(rec));
  f.frame();
  EXPECT_EQ(qr_icon_squares(rec)[0].color, p.colors[role::Text]);  // hidden, still under the pointer
}

TEST(LinkBox, TheSymbolIsBlackOnWhiteInEitherTheme) {
  const widgets::theme::Palette saved = widgets::theme::ACTIVE_PALETTE.read();
  for (widgets::theme::PaletteSlot* slot : {&widgets::theme::DARK_PALETTE, &widgets::theme::LIGHT_PALETTE}) {
    widgets::theme::ACTIVE_PALETTE.write(slot->read());
    Box box("https://watch.example/s/abc");
    box.f.frame();
    const ui::RecordingPainter& rec = box.rec;
    ASSERT_TRUE(draws_symbol(rec));
    bool in_symbol = false;
    for (const auto& r : rec.all<ui::shape::FillRect>()) {
      if (r.color == ui::kOpaqueWhite && r.rect.width() == kQrSide) in_symbol = true;
      else if (in_symbol) {
        EXPECT_EQ(r.color, ui::kOpaqueBlack);
      }
    }
  }
  widgets::theme::ACTIVE_PALETTE.write(saved);
}

}  // namespace
}  // namespace vorelle::widgets
