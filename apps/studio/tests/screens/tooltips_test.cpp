// Tooltips and menus as a user meets them: a tooltip is an opaque card above everything drawn,
// inside the window (wrapped when its text is wider), and stays away while its button's menu
// is open; a menu that opens below a button stays inside the window.

#include "scoped_env.h"
#include "support/editor_frames.h"
#include "support/start_frames.h"
#include "support/text_boxes.h"
#include "ui/popup_menu.h"
#include "vl_project/preset.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using editor::testing::EditorFrames;
using editor::testing::Opened;
using editor::testing::open_fixture;

// The tooltip window of the last frame, when it showed.
const ImGuiWindow* shown_tooltip() {
  const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
  return w && w->Active && !w->Hidden ? w : nullptr;
}

ui::Rect rect_of(const ImGuiWindow& w) { return {{w.Pos.x, w.Pos.y}, {w.Pos.x + w.Size.x, w.Pos.y + w.Size.y}}; }

// Where `list` lies in the last frame's draw order; -1 when it was not drawn.
int draw_order(const ImDrawList* list) {
  const ImDrawData* data = ImGui::GetDrawData();
  for (int i = 0; i < data->CmdListsCount; ++i)
    if (data->CmdLists[i] == list) return i;
  return -1;
}

void expect_inside(ui::Rect r, ui::Vec2 window) {
  EXPECT_GE(r.min.x, 0);
  EXPECT_GE(r.min.y, 0);
  EXPECT_LE(r.max.x, window.x);
  EXPECT_LE(r.max.y, window.y);
}

// The Device tile's tooltip lies over the camera and microphone chips: it must read as a card
// of its own, drawn after the bar, with its text inset from its edge.
TEST(Tooltips, TheDeviceTilesTooltipIsAnOpaqueCardAboveTheBar) {
  testing::StartFrames f;
  f.frame();
  f.hover(f.tile(3));
  f.frame();
  const ImGuiWindow* tip = shown_tooltip();
  ASSERT_TRUE(tip);
  const ImGuiWindow* start = ImGui::FindWindowByName("##start");
  ASSERT_TRUE(start);
  EXPECT_GT(draw_order(tip->DrawList), draw_order(start->DrawList));
  // The card's fill is its list's first shape: opaque, and set off from the bar as the bar
  // shows on screen (its premultiplied colour over the dark window).
  ASSERT_GT(tip->DrawList->VtxBuffer.Size, 0);
  const ImU32 fill = tip->DrawList->VtxBuffer[0].col;
  EXPECT_EQ(fill >> IM_COL32_A_SHIFT, 255u);
  const ui::Rgba bar = widgets::palette().colors[widgets::theme::role::OverlayFill];
  const auto channel = [&](int shift) { return static_cast<int>((fill >> shift) & 0xFF); };
  const int contrast = std::abs(channel(IM_COL32_R_SHIFT) - bar.r) + std::abs(channel(IM_COL32_G_SHIFT) - bar.g) +
                       std::abs(channel(IM_COL32_B_SHIFT) - bar.b);
  EXPECT_GE(contrast, 24);
  EXPECT_GE(tip->WindowPadding.x, 4);
  EXPECT_GE(tip->WindowPadding.y, 4);
  expect_inside(rect_of(*tip), {1200, 720});
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
}

// The shortcut help is one long line, near as wide as a wide window and wider than a narrow
// one: it stays inside, wrapped where it must be.
TEST(Tooltips, TheShortcutHelpStaysInsideTheWindow) {
  Opened o = open_fixture("tooltip-shortcut-help");
  ASSERT_TRUE(o.editor);
  for (const ui::Vec2 window : {ui::Vec2{1600, 900}, ui::Vec2{1280, 800}, ui::Vec2{960, 700}}) {
    SCOPED_TRACE(window.x);
    EditorFrames f(o, window);
    f.frame();
    f.frame();
    const ui::Vec2 at = f.control("shortcut help").center();
    for (int i = 0; i < 3; ++i) f.frame({ui::ev::PointerMoved{at}});
    const ImGuiWindow* tip = shown_tooltip();
    ASSERT_TRUE(tip);
    expect_inside(rect_of(*tip), window);
    EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
  }
}

// A menu button keeps its tooltip off while its own menu is open below it.
TEST(Tooltips, AMenuButtonShowsNoTooltipOverItsOpenMenu) {
  Opened o = open_fixture("tooltip-open-menu");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1440, 900});
  f.frame();
  f.frame();
  const ui::Vec2 at = f.control("preview quality").center();
  for (int i = 0; i < 3; ++i) f.frame({ui::ev::PointerMoved{at}});
  EXPECT_TRUE(shown_tooltip()) << "the button's tooltip shows while its menu is closed";
  f.click("preview quality");
  for (int i = 0; i < 3; ++i) f.frame({ui::ev::PointerMoved{at}});
  ASSERT_TRUE(f.has("quality Full"));
  EXPECT_FALSE(shown_tooltip());
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());  // the quality menu over the editor
}

// The Presets button sits near the right edge: its menu, as wide as its longest preset name,
// opens below it and inside the window.
TEST(Menus, ThePresetsMenuStaysInsideTheWindow) {
  const fs::path home = vl_session::testing::scratch_dir("menu-presets-inside") / "home";
  fs::remove_all(home);
  vl_session::testing::ScopedEnv home_env("HOME", home.string());
  const auto presets = vl_project::preset::presets_dir();
  ASSERT_TRUE(presets);
  vl_project::preset::PresetMeta meta;
  meta.version = "4.0.0";
  meta.app.version = "1.0.0";
  meta.name = "The launch video look, with the wide violet gradient and the soft long shadow";
  const fs::path folder = vl_project::preset::preset_path(*presets, *meta.name);
  fs::create_directories(folder);
  std::ofstream(folder / "meta.json") << vl_project::preset::description_text(meta);
  ASSERT_EQ(vl_project::preset::list_presets(*presets).size(), 1u);
  Opened o = open_fixture("menu-presets-inside");
  ASSERT_TRUE(o.editor);
  for (const ui::Vec2 window : {ui::Vec2{1280, 800}, ui::Vec2{1600, 900}}) {
    SCOPED_TRACE(window.x);
    EditorFrames f(o, window);
    f.frame();
    f.frame();
    f.click("Presets");
    f.frame();
    f.frame();
    const ImVector<ImGuiPopupData>& open = ImGui::GetCurrentContext()->OpenPopupStack;
    ASSERT_EQ(open.Size, 1);
    ASSERT_TRUE(open[0].Window);
    const ui::Rect menu = rect_of(*open[0].Window);
    expect_inside(menu, window);
    EXPECT_GE(menu.min.y, f.control("Presets").max.y);  // still below its button
    EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
  }
}

// The Presets menu at the top bar's right end and the Agent model menu at the sidebar's bottom
// open whole inside the editor's window at its usual sizes, from the first frame they are drawn:
// below or above their buttons, ending at the button's right edge where the window ends.
TEST(Menus, ThePresetsAndModelMenusOpenWholeInsideTheWindow) {
  Opened o = open_fixture("menus-whole-inside");
  ASSERT_TRUE(o.editor);
  for (const ui::Vec2 window : {ui::Vec2{1440, 900}, ui::Vec2{1280, 720}}) {
    for (const char* button : {"Presets", "agent model"}) {
      SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)) + ", " + button);
      EditorFrames f(o, window);
      f.key('L', editor::testing::kCtrl);  // the Agent tab
      f.frame();
      f.frame();
      f.click(button);
      // Each frame until it has been on screen for a few: the first it shows in included.
      int shown = 0;
      for (int i = 0; i < 8 && shown < 3; ++i) {
        f.frame();
        const ImVector<ImGuiPopupData>& open = ImGui::GetCurrentContext()->OpenPopupStack;
        ASSERT_EQ(open.Size, 1);
        if (!open[0].Window || open[0].Window->Hidden) continue;
        ++shown;
        EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes()) << "frame " << shown << " of the menu";
      }
      EXPECT_EQ(shown, 3);
      f.key(ui::key::Escape);
    }
  }
}

TEST(Menus, MenuPositionKeepsTheMenuInsideTheWindow) {
  struct Case {
    const char* what;
    ui::Rect button;
    ui::Vec2 menu, expected;
  };
  const ui::Vec2 window{800, 600};
  for (const Case& c : {
           Case{"room below", {{100, 40}, {180, 70}}, {200, 300}, {100, 70}},
           Case{"past the right edge: left of the button", {{700, 40}, {780, 70}}, {200, 300}, {580, 70}},
           Case{"wider than the room left of the button", {{700, 40}, {780, 70}}, {790, 300}, {10, 70}},
           Case{"no room below: above", {{100, 500}, {180, 530}}, {200, 300}, {100, 200}},
           Case{"taller than the window", {{100, 40}, {180, 70}}, {200, 700}, {100, 0}},
       }) {
    SCOPED_TRACE(c.what);
    const ui::Vec2 at = ui::menu_position(c.button, c.menu, window);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

}  // namespace
}  // namespace vorelle
