// The editor screen's layout at the window sizes users have: every timeline lane can be
// reached (the lanes scroll up and down when they are taller than the panel), the divider
// between the preview and the timeline can be dragged and its place survives a restart, a
// zoom, mask or voice-over picked on the timeline shows its inspector whichever
// sidebar view is open, and a menu lies above everything under it.

#include "app/editor/panels/timeline/audio_rows.h"
#include "app/editor/panels/timeline/view.h"
#include "support/editor_frames.h"
#include "support/inspector_frames.h"
#include "support/text_boxes.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace vorelle::editor {
namespace {
using namespace testing;

struct WindowSize {
  const char* name;
  ui::Vec2 size;
};
constexpr WindowSize kWindowSizes[] = {{"1440x900", {1440, 900}}, {"1920x1080", {1920, 1080}}};

// The main area's inner rectangle below its transport row: what the timeline shows.
ui::Rect timeline_area(ui::Rect panel) { return {{panel.min.x + 12, panel.min.y + 48}, {panel.max.x - 12, panel.max.y - 10}}; }

// The lanes' scroll area, scrolled to its end (as its bar does); false when the lanes have none.
bool scroll_to_end(EditorFrames& f) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find("##timeline-lanes") != std::string_view::npos && w->ScrollMax.y > 0) {
      ImGui::SetScrollY(w, w->ScrollMax.y);
      f.frame();
      f.frame();
      return true;
    }
  return false;
}

TEST(EditorLayout, TheLowestLaneIsReachedByScrollingTheLanes) {
  for (const WindowSize& w : kWindowSizes) {
    SCOPED_TRACE(w.name);
    Opened o = open_inspector(std::string("layout-lanes-") + w.name);
    ASSERT_TRUE(o.editor);
    EditorFrames f(o, w.size);
    f.frame();
    f.frame();
    const ui::Rect lanes = timeline_area(f.control("panel main"));
    // The zoom lane is the lowest one: it ends 6 px above the lanes' bottom, and at the
    // default panel height it lies below the panel.
    ASSERT_FALSE(o->document.selection.zoom());

    // Scrolled to the end of the lanes.
    ASSERT_TRUE(scroll_to_end(f));
    // The zoom (500 to 1500 ms of the recording) at the bottom of what shows.
    const timeline::TimelineState& view = o.panels->main_area;
    const ui::Vec2 zoom{lanes.min.x + 12 + 1.0f * view.px_per_s - view.scroll, lanes.max.y - 6 - 24};
    f.click_at(zoom);
    EXPECT_EQ(o->document.selection.zoom(), std::optional<std::string>("zoom1"));

    // The lanes scrolled up under the transport row take no wheel there: it is not the
    // timeline's zoom.
    const float zoom_before = o.panels->main_area.px_per_s;
    const ui::Vec2 over_row{lanes.center().x, lanes.min.y - 20};
    f.frame({ui::ev::PointerMoved{over_row}});
    f.frame({ui::ev::PointerMoved{over_row}});
    f.frame({ui::ev::Scroll{{0, 120}}});
    f.frame();
    EXPECT_EQ(o.panels->main_area.px_per_s, zoom_before);
  }
}

TEST(EditorLayout, TheDividerDragsAndItsPlaceIsKeptWithTheWindowState) {
  std::string memory;
  float dragged = 0;
  {
    Opened o = open_inspector("layout-divider");
    ASSERT_TRUE(o.editor);
    EditorFrames f(o, {1440, 900});
    f.frame();
    f.frame();
    const ui::Rect before = f.control("panel main");
    f.drag({600, before.min.y}, {600, before.min.y - 200});
    f.frame();
    dragged = f.control("panel main").height();
    EXPECT_NEAR(dragged, before.height() + 200, 1);
    memory = ImGui::SaveIniSettingsToMemory();
  }
  Opened o = open_inspector("layout-divider-again");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1440, 900});
  ImGui::LoadIniSettingsFromMemory(memory.c_str(), memory.size());
  f.frame();
  f.frame();
  EXPECT_NEAR(f.control("panel main").height(), dragged, 1);
}

// The divider dragged down to its lowest place, the editor closed and opened again as the
// program does it: drawn first in the start bar's window, then in the editor's once it has
// been resized. The timeline opens no smaller than it does without a kept place, and the
// lanes' bar, grabbed off its middle, scrolls them to the zoom lane, the lowest.
TEST(EditorLayout, AReopenedEditorKeepsRoomForTheLanesAndTheirBarScrollsToTheLowest) {
  const ui::Vec2 window{1440, 900};
  const float default_height = std::max((window.y - 56) / 4, 200.0f);
  std::string memory;
  {
    Opened o = open_inspector("layout-reopen");
    ASSERT_TRUE(o.editor);
    EditorFrames f(o, window);
    f.frame();
    f.frame();
    const ui::Rect before = f.control("panel main");
    f.drag({600, before.min.y}, {600, before.min.y + 150});
    f.frame();
    EXPECT_EQ(f.control("panel main").height(), 200);
    memory = ImGui::SaveIniSettingsToMemory();
  }
  Opened o = open_inspector("layout-reopen-again");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1200, 82});
  ImGui::LoadIniSettingsFromMemory(memory.c_str(), memory.size());
  f.frame();
  f.frame();
  f.runner().window().send(ui::cmd::Resize{window});
  f.frame();
  f.frame();
  const ui::Rect main = f.control("panel main");
  EXPECT_GE(main.height(), default_height);

  const ImGuiWindow* lanes_window = nullptr;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find("##timeline-lanes") != std::string_view::npos) lanes_window = w;
  ASSERT_TRUE(lanes_window);
  ASSERT_GT(lanes_window->ScrollMax.y, 0);
  EXPECT_LE(lanes_window->Scroll.y, lanes_window->ScrollMax.y);

  // 12 px in from the lanes' right edge: on a grabbable bar, not on a thin line at the edge.
  const ui::Rect lanes = timeline_area(main);
  const float bar_x = lanes.max.x - 12;
  f.drag({bar_x, lanes.min.y + 6}, {bar_x, window.y + 200});
  f.frame();
  EXPECT_EQ(lanes_window->Scroll.y, lanes_window->ScrollMax.y);
  const timeline::TimelineState& view = o.panels->main_area;
  f.click_at({lanes.min.x + 12 + 1.0f * view.px_per_s - view.scroll, lanes.max.y - 6 - 24});
  EXPECT_EQ(o->document.selection.zoom(), std::optional<std::string>("zoom1"));
}

// The timeline's zoom, mask or voice-over clicked while each view of the sidebar is
// open, the Agent view (the one the editor opens with) first. The divider is dragged up until
// every lane shows.
TEST(EditorLayout, AnItemPickedOnTheTimelineShowsItsInspectorOnEveryView) {
  Opened o = open_inspector("layout-inspector-views", [](vl_project::Project& p) {
    vl_project::VoiceOver v;
    v.id = "voice1";
    v.source_start_ms = 2000;
    v.voiceover_duration_ms = 800;
    v.file_name = "take.wav";
    v.layer = 2;
    p.scenes.front().voice_overs = {v};
  });
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1920, 1080});
  f.frame();
  f.frame();
  const ui::Rect before = f.control("panel main");
  f.drag({600, before.min.y}, {600, before.min.y - 300});
  f.frame();
  const ui::Rect lanes = timeline_area(f.control("panel main"));
  const timeline::LaneLayout layout = timeline::lay_out_lanes(3, 0, true, true);
  ASSERT_LE(layout.content_height, lanes.height());
  const timeline::TimelineState& view = o.panels->main_area;
  const auto at = [&](double ms, float lane_top) {
    return ui::Vec2{lanes.min.x + 12 + static_cast<float>(ms / 1000) * view.px_per_s - view.scroll,
                    lanes.min.y + lane_top + 24};
  };
  struct Pick {
    const char* what;
    ui::Vec2 at;
    const char* block;  // null: a block with no controls of its own yet
    std::optional<std::string> (Selection::*selected)() const;
  };
  const float audio_row = timeline::kAudioRowPitch;
  for (const Pick& pick : {Pick{"zoom", at(1000, *layout.zooms), "inspector Level", &Selection::zoom},
                           Pick{"mask", at(2400, *layout.masks), "inspector Blur amount", &Selection::mask},
                           Pick{"voice-over", at(2300, *layout.audio + 2 * audio_row), nullptr,
                                &Selection::voice_over}}) {
    for (const SidebarSection view_shown :
         {SidebarSection::Agent, SidebarSection::General, SidebarSection::Cursor, SidebarSection::CameraLayout,
          SidebarSection::CameraStyle, SidebarSection::Captions, SidebarSection::Audio, SidebarSection::Narration,
          SidebarSection::KeyboardShortcuts, SidebarSection::Animations, SidebarSection::DeviceFrame,
          SidebarSection::Chapters}) {
      SCOPED_TRACE(std::string(pick.what) + " under " + std::string(kSidebarSections[std::size_t(view_shown)].label));
      o->set_sidebar_section(view_shown);
      f.frame();
      EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());  // the view
      f.click_at(pick.at);
      f.frame();
      EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());  // the item's inspector
      EXPECT_TRUE((o->document.selection.*pick.selected)().has_value());
      EXPECT_TRUE(o->sidebar_open);
      EXPECT_NE(o->sidebar_section, SidebarSection::Agent);
      if (pick.block) {
        EXPECT_TRUE(f.has(pick.block));
      }
    }
  }
}

// The output format menu hangs over the tool bar, which is drawn after it: a row chosen where
// the two overlap is the menu's, and the choice closes the menu.
TEST(EditorLayout, AMenuRowOverAWidgetDrawnLaterIsChosenAndClosesTheMenu) {
  Opened o = open_inspector("layout-menu-over-tool-bar");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1440, 900});
  f.frame();
  f.frame();
  f.click("format");
  f.frame();
  const ui::Rect row = f.control("format Portrait 4:5"), bar = f.control("tool bar");
  ASSERT_LT(bar.min.x, row.max.x);
  ASSERT_TRUE(bar.min.y < row.center().y && row.center().y < bar.max.y);
  const std::size_t undo_steps = o->document.history.undo_steps().size();
  f.click_at({std::max(row.min.x, bar.min.x) + 10, row.center().y});
  f.frame();
  EXPECT_EQ(o->project().config.output.aspect_ratio.ratio, std::optional<double>(4.0 / 5.0));
  EXPECT_EQ(o->document.history.undo_steps().size(), undo_steps + 1);
  // A closed menu draws no rows.
  EXPECT_FALSE(f.has("format Portrait 4:5"));
}

}  // namespace
}  // namespace vorelle::editor
