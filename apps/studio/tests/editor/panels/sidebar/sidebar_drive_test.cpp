// The sidebar of the editor screen driven as a user would: a zoom, a mask and an audio clip
// selected in turn and edited with clicks and drags; and the three blocks in a window of the
// X display, written as pictures to look at.
#include "app/editor/screen/agent_panel.h"
#include "app/shell/app.h"
#include "scoped_env.h"
#include "support/inspector_frames.h"
#include "support/native_shot.h"
#include "support/xvfb.h"
#include "ui/png.h"
#include "ui/runner.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>

namespace vorelle::editor {
namespace {
using namespace testing;
namespace fs = std::filesystem;

// Opens a fixture project in the inspector, selects a zoom, a mask and an audio clip in turn, and
// checks the project after each edit made through the drawn controls. Control names are looked up
// in the last drawn frame, so a frame is drawn after each change of selection before the new
// block's controls are used. The first test ends by undoing everything back to a copy of the
// project; the second only selects and takes pictures, and so must leave the history empty.
TEST(SidebarDrive, ThreeItemsEditedInTurnUndoBackToTheProjectAsItWas) {
  Opened o = open_inspector("sidebar-drive");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const vl_project::Project base = e.project().clone();
  EditorFrames f(o, {1280, 1000});
  f.frame();

  e.document.selection.item = selected::Zoom{"zoom1"};
  f.frame();
  const ui::Rect level = f.control("inspector Level");
  f.drag(along(level, 0.02f), along(level, 0.5f));
  f.click("inspector Instant animation");
  EXPECT_GT(zoom_of(e).zoom, 2.0);
  EXPECT_TRUE(zoom_of(e).has_instant_animation);

  e.select_mask("mask1");
  f.frame();
  // Selecting the mask has to take the zoom's place, or its controls would stay on screen beside
  // the mask's.
  EXPECT_FALSE(e.document.selection.zoom());
  EXPECT_FALSE(f.has("inspector Level"));
  f.click("inspector Add area");
  f.click("inspector Highlight");
  EXPECT_EQ(mask_of(e).bounds.size(), 2u);
  EXPECT_EQ(mask_of(e).type, "highlight");

  e.document.selection.drop<selected::Mask>();
  e.document.selection.item = selected::AudioClip{"mic1"};
  f.frame();
  EXPECT_TRUE(f.has("inspector Layer 2"));
  f.click("inspector Move up");
  // The project counts layers from 0 and the control's name from 1, so "Layer 2" moving up becomes
  // layer 0, shown as "Layer 1".
  EXPECT_EQ(audio_clip_of(e, "mic1").layer, 0u);  // the two clips do not overlap
  f.frame();
  EXPECT_TRUE(f.has("inspector Layer 1"));
  f.click("inspector +12 dB");
  EXPECT_EQ(audio_clip_of(e, "mic1").boost_db, 12.0);

  // One step each for the level drag, instant animation, added area, highlight, move up and the
  // boost: a drag counts once however many frames it takes.
  EXPECT_EQ(e.document.history.undo_steps().size(), 6u);
  while (!e.document.history.undo_steps().empty()) e.undo();
  EXPECT_TRUE(vl_project::Project::eq(e.project(), base));
}

TEST(SidebarScreens, TheZoomMaskAndAudioClipBlocks) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  // These changes go straight into the project and not through the editor's commands, so they add
  // no undo step to the count checked at the end.
  Opened o = open_inspector("sidebar-screens", [](vl_project::Project& p) {
    p.scenes.front().zooms[0].type = "manual";
    p.scenes.front().masks[0].bounds.push_back({100, 60, 80, 40});
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const fs::path dir = fs::path(VL_TEST_TMP) / "sidebar-screens";
  fs::create_directories(dir);
  const ui::Vec2 size{430, 760};
  // One drawing function serves all three pictures: it asks the editor for its view each frame and
  // so shows whatever was selected last.
  const auto sidebar = in_panel_window("sidebar", size, [&](ui::Context& ctx) {
    screen::agent_panel(ctx, e.view(), o.panels->agent, {{0, 0}, size});
  });
  const struct {
    const char* file;
    std::function<void()> select;
  } shots[] = {
      {"sidebar-zoom.png", [&] { e.document.selection.item = selected::Zoom{"zoom1"}; }},
      {"sidebar-mask.png", [&] { e.select_mask("mask1"); }},
      {"sidebar-audio-clip.png", [&] {
         // Relies on the order of the list: the mask dropped here is the one the entry before
         // selected.
         e.document.selection.drop<selected::Mask>();
         e.document.selection.item = selected::AudioClip{"mic1"};
       }},
  };
  for (const auto& s : shots) {
    SCOPED_TRACE(s.file);
    s.select();
    const vl::RgbaImage img = shoot(dir / s.file, size, sidebar);
    ASSERT_EQ(img.width, 430);
    // The picture has 430 × 760 = 326,800 pixels, so the threshold is about 0.6% of them: low
    // enough for sparse text, yet out of reach for a panel of one plain colour.
    EXPECT_GT(pixels_unlike_first(img), 2000u) << "the text rows differ from the panel's fill";
  }
  EXPECT_TRUE(e.document.history.undo_steps().empty());
}

}  // namespace
}  // namespace vorelle::editor
