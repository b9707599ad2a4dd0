// The panels' input row: its fixed height, the width as given, and controls laid out from the
// right edge, each centred on the row's middle.
#include "support/kit_frames.h"
#include "widgets/buttons.h"
#include "widgets/input_row.h"
#include "widgets/text_fields.h"

#include <gtest/gtest.h>

namespace vorelle::widgets {
namespace {

using testing::KitFrames;

struct Drawn {
  ui::Rect row, action, field, field_area;
  float cursor_after = 0, row_top = 0;
};

// A search row as the panels build it: the action first, then the field taking what is left.
Drawn search_row(KitFrames& f, float width) {
  Drawn d;
  std::string query;
  f.body = [&](ui::Context& ctx) {
    ImGui::SetCursorScreenPos(ImVec2(20, 50));
    d.row_top = ImGui::GetCursorScreenPos().y;
    auto r = input_row(ctx, width, [&](ui::RightToLeft& row) {
      row.place(icon_button_size(16));
      const ui::Response action = icon_button(ctx, Icon::Search, 16, "Search", {});
      const ui::Response field = row.fill(36, [&] { return text_field(ctx, query, "Search photos"); });
      d.field_area = row.last();
      return std::pair{action, field};
    });
    d.row = r.response.rect;
    d.action = r.inner.first.rect;
    d.field = r.inner.second.rect;
    d.cursor_after = ImGui::GetCursorScreenPos().y;
  };
  f.frame();
  f.frame();
  return d;
}

TEST(InputRow, TheActionSitsAtTheRightEdgeAndTheFieldLeftOfIt) {
  KitFrames f;
  const Drawn d = search_row(f, 400);
  EXPECT_EQ(d.row, (ui::Rect{{20, 50}, {420, 88}}));
  EXPECT_EQ(d.action.max.x, 420);
  EXPECT_EQ(d.action.width(), icon_button_size(16).x);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  EXPECT_EQ(d.field_area, (ui::Rect{{20, 50 + 1}, {d.action.min.x - spacing, 50 + 37}}));
  // The field (its edit inside the frame's margins) lies within that area.
  EXPECT_GE(d.field.min.x, d.field_area.min.x);
  EXPECT_LE(d.field.max.x, d.field_area.max.x);
  EXPECT_GT(d.field.width(), d.field_area.width() - 30);
  for (const ui::Rect& r : {d.action, d.field, d.field_area}) EXPECT_FLOAT_EQ(r.center().y, d.row.center().y);
  // The parent's layout goes on below the row.
  EXPECT_EQ(d.cursor_after, d.row_top + kInputRowHeight + ImGui::GetStyle().ItemSpacing.y);
}

TEST(InputRow, TheWidthIsUsedAsGivenAndOnlyTheHeightIsFixed) {
  for (float width : {37.5f, 900.0f}) {  // narrower than its controls, wider than the window
    SCOPED_TRACE(width);
    KitFrames f;
    const Drawn d = search_row(f, width);
    EXPECT_EQ(d.row.width(), width);
    EXPECT_EQ(d.row.height(), kInputRowHeight);
    EXPECT_EQ(d.action.max.x, 20 + width);
  }
}

}  // namespace
}  // namespace vorelle::widgets
