// The sidebar's frame, the same for every view: the tab strip as a column down the sidebar's
// left side, and to its right the card in which the open view is laid out, inset from its edges.
#include "support/editor_frames.h"
#include "support/text_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorelle::editor {
namespace {
using namespace testing;

TEST(SidebarFrame, TheTabStripIsAColumnAtTheLeftAndEachViewSitsInsetInTheCardBesideIt) {
  Opened o = open_fixture("sidebar-frame");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  for (const SidebarSection shown : {SidebarSection::Agent, SidebarSection::General, SidebarSection::Chapters}) {
    SCOPED_TRACE(section_label(shown));
    o->set_sidebar_section(shown);
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
    // The sidebar's inner margins: none at its left, 8 at its top, 12 at its right and bottom.
    const ui::Rect side = f.control("panel sidebar");
    float below = side.min.y + 8 + 8;  // after the strip's own 8 points of space
    for (const SidebarSection tab : kSidebarRail) {
      SCOPED_TRACE(section_label(tab));
      const ui::Rect r = f.control("tab " + section_label(tab));
      EXPECT_EQ(r, (ui::Rect{{side.min.x, below}, {side.min.x + 40, below + 40}}));
      below = r.max.y + 6;
    }
    const ui::Rect card = f.control("sidebar card");
    EXPECT_EQ(card, (ui::Rect{{side.min.x + 40 + 8, side.min.y + 8}, {side.max.x - 12, side.max.y - 12}}));
    const ui::Rect content = f.control("sidebar content");
    EXPECT_EQ(content, (ui::Rect{{card.min.x + 18, card.min.y + 10}, {card.max.x - 18, card.max.y - 10}}));

    // What the view lays out starts at the content's left edge and stays within its width.
    float left = content.max.x, right = content.min.x;
    for (const auto& [name, r] : o->controls) {
      if (!name.starts_with(shown == SidebarSection::Agent ? "agent " : "inspector ")) continue;
      left = std::min(left, r.min.x);
      right = std::max(right, r.max.x);
    }
    EXPECT_FLOAT_EQ(left, content.min.x);
    EXPECT_LE(right, content.max.x);
  }
  f.click("tab " + section_label(SidebarSection::Cursor));
  EXPECT_EQ(o->sidebar_section, SidebarSection::Cursor);
}

}  // namespace
}  // namespace vorelle::editor
