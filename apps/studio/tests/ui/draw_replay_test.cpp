#include "ui/draw_replay.h"

#include "support/drawn_triangles.h"
#include "support/kit_frames.h"

#include <gtest/gtest.h>

namespace vorelle::ui {
namespace {

using vorelle::testing::Corner;
using vorelle::testing::triangles;

// A span kept on one frame, appended on the next after more was drawn before it (other
// numbers for its vertices), and dropped when something paints past the null painter.
TEST(DrawReplay, AppendsAtAnyPlaceAndDropsWhenBypassed) {
  ui::DrawReplay span;
  int frame = 0;
  bool bypass = false;
  testing::KitFrames frames({200, 100});
  frames.body = [&](ui::Context&) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = 0; i < frame; ++i) list->AddRectFilled(ImVec2(0, 0), ImVec2(4, 4), IM_COL32(1, 2, 3, 255));
    if (frame == 0) {
      span.begin_record(list);
      list->AddRectFilled(ImVec2(10, 10), ImVec2(60, 40), IM_COL32(200, 10, 10, 255), 8);
      list->AddCircleFilled(ImVec2(100, 50), 11, IM_COL32(10, 200, 10, 255));
      span.end_record(list);
      return;
    }
    ASSERT_TRUE(span.can_replay(list));
    span.begin_replay(list);
    if (bypass) list->AddLine(ImVec2(0, 0), ImVec2(9, 9), IM_COL32_WHITE);
    EXPECT_EQ(span.end_replay(list), !bypass);
  };
  frames.frame();
  ASSERT_TRUE(span.has_span());
  auto painted = triangles();
  frame = 3;
  frames.frame();
  auto replayed = triangles();
  // The three small squares come first; the rest is the span as painted.
  ASSERT_GT(replayed.size(), painted.size());
  const std::vector<Corner> tail(replayed.end() - static_cast<std::ptrdiff_t>(painted.size()), replayed.end());
  EXPECT_TRUE(tail == painted);
  bypass = true;
  frames.frame();
  EXPECT_FALSE(span.has_span());
}

}  // namespace
}  // namespace vorelle::ui
