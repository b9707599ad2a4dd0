// The sidebar's frame, the same for every view: the tab strip as a column down the sidebar's
// left side, and to its right the card in which the open view is laid out, inset from its edges;
// a new selection shows its inspector from the view's top; what the view scrolls out of sight
// takes no click from the bar above it.
#include "support/editor_frames.h"
#include "support/inspector_frames.h"
#include "support/text_boxes.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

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

// The scroll area of a section's view, as drawn in the last frame.
const ImGuiWindow* view_area(SidebarSection section) {
  const std::string name = "##sidebar-view-" + std::to_string(static_cast<int>(section)) + "_";
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find(name) != std::string_view::npos) return w;
  return nullptr;
}

// T adds a title and selects it: its inspector, with the field for its words, shows from the top
// of the view it opens in, whether that view is the one on screen or was scrolled down and left
// for the agent's.
TEST(SidebarFrame, ANewSelectionShowsItsInspectorFromTheTop) {
  struct Case {
    const char* name;
    SidebarSection scrolled;
    SidebarSection shown_at_t;
  };
  for (const Case c : {Case{"on screen", SidebarSection::CameraStyle, SidebarSection::CameraStyle},
                       Case{"left for the agent's", SidebarSection::General, SidebarSection::Agent}}) {
    SCOPED_TRACE(c.name);
    Opened o = open_fixture(std::string("sidebar-top-") + section_label(c.shown_at_t));
    ASSERT_TRUE(o.editor);
    EditorFrames f(o, {1280, 600});
    o->set_sidebar_section(c.scrolled);
    f.frame();
    f.frame();
    const ui::Rect content = f.control("sidebar content");
    f.frame({ui::ev::PointerMoved{content.center()}});
    f.frame({ui::ev::PointerMoved{content.center()}});
    for (int i = 0; i < 12; ++i) f.frame({ui::ev::Scroll{{0, -120}}});
    f.frame();
    const ImGuiWindow* scrolled = view_area(c.scrolled);
    ASSERT_TRUE(scrolled);
    ASSERT_GT(scrolled->Scroll.y, 100);
    o->set_sidebar_section(c.shown_at_t);
    f.frame();

    f.key(84);
    f.frame();
    ASSERT_TRUE(o->document.selection.layer_item());
    ASSERT_EQ(o->sidebar_section, c.scrolled);
    EXPECT_EQ(view_area(c.scrolled)->Scroll.y, 0);
    const ui::Rect words = f.control("inspector Words");
    EXPECT_GE(words.min.y, content.min.y);
    EXPECT_LE(words.max.y, content.max.y);
  }
}

// A clip's inspector scrolled until one of its controls lies under the top bar's Export button,
// in the part of the view scrolled out of sight: a click on Export opens the export window and
// leaves the project as it was, for each control that comes there as the view scrolls on.
TEST(SidebarFrame, AControlScrolledUnderTheTopBarLeavesTheClickToTheBar) {
  Opened o = open_inspector("sidebar-under-top-bar");
  ASSERT_TRUE(o.editor);
  o->select_clip(0);
  o->set_sidebar_section(SidebarSection::General);  // the clip's speed, the background
  EditorFrames f(o, {1280, 600});
  f.frame();
  f.frame();
  const vl_project::Project before = o->project();
  const ui::Vec2 on_export = f.control("export").center();
  const ui::Rect content = f.control("sidebar content");
  ASSERT_GE(on_export.x, content.min.x);
  ASSERT_LT(on_export.y, content.min.y);
  const auto under_export = [&]() -> std::string {
    for (const auto& [name, r] : o->controls)
      if (name.starts_with("inspector ") && r.contains(on_export)) return name;
    return {};
  };
  f.frame({ui::ev::PointerMoved{content.center()}});
  std::set<std::string> hidden;
  for (int step = 0; step < 200; ++step) {
    f.frame({ui::ev::Scroll{{0, -4}}});
    f.frame();
    const std::string name = under_export();
    if (name.empty() || !hidden.insert(name).second) continue;
    SCOPED_TRACE(name);
    f.click_at(on_export);
    f.frame();
    EXPECT_TRUE(o.panels->export_state.open);
    EXPECT_TRUE(o->project() == before);
    if (o.panels->export_state.open) f.key(ui::key::Escape);
    f.frame();
    ASSERT_FALSE(o.panels->export_state.open);
    o->select_clip(0);
    f.frame({ui::ev::PointerMoved{content.center()}});
  }
  EXPECT_FALSE(hidden.empty()) << "no control of the inspector came under the Export button";
}

}  // namespace
}  // namespace vorelle::editor
