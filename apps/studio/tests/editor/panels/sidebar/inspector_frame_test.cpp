/*
 * Draws the sidebar inspector headless over fixture projects and checks two things: which item
 * block a selection brings up, and how edits made there become undo steps. The tests write the
 * selection straight into the document, draw a frame so that the controls register under their
 * names, then click or drag those controls and compare the project with the history. A frame
 * therefore comes before the first click. Undo steps hold the project as it was before an edit,
 * and the redo list fills when one is undone.
 */
#include "app/editor/panels/sidebar/inspector.h"
#include "support/inspector_frames.h"
#include "support/kit_frames.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;

TEST(InspectorFrame, DrawsTheSelectedItemsBlockAboveTheViewAndNothingInTheAgentView) {
  Opened o = open_inspector("frame-blocks");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  o->document.selection.item = selected::Zoom{"zoom1"};
  f.frame();
  EXPECT_TRUE(f.has("inspector Level"));
  EXPECT_FALSE(f.has("inspector Blur amount"));

  o->sidebar_section = SidebarSection::Agent;
  f.frame();
  EXPECT_FALSE(f.has("inspector Level"));
  // Switching to the agent view hides the block but leaves the selection as it was.
  EXPECT_EQ(o->document.selection.zoom(), "zoom1");
}

TEST(InspectorFrame, AZoomRemovedByUndoClearsItsSlotOnTheNextFrame) {
  Opened o = open_inspector("frame-stale", [](vl_project::Project& p) { p.scenes.front().zooms.clear(); });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // The step is taken before the zoom is added, so undoing it returns to a scene without zooms
  // while the selection still names "zoom1".
  e.snapshot_step();
  e.project().scenes.front().zooms.push_back(fixture_zoom());
  e.project_changed();
  e.document.selection.item = selected::Zoom{"zoom1"};
  EditorFrames f(o);
  f.frame();
  ASSERT_TRUE(f.has("inspector Level"));
  e.undo();
  f.frame();
  EXPECT_FALSE(e.document.selection.zoom());
  EXPECT_FALSE(f.has("inspector Level"));
  // Clearing the stale selection must not count as an edit: a new undo step would show up here,
  // and it would also have emptied the redo list.
  EXPECT_TRUE(e.document.history.redo_steps().size() == 1 && e.document.history.undo_steps().empty());
}

TEST(InspectorFrame, AClipIndexPastTheSlicesStaysSelectedAndDrawsNothing) {
  Opened o = open_inspector("frame-clip");
  ASSERT_TRUE(o.editor);
  o->document.selection.item = selected::Clip{7};
  EditorFrames f(o);
  f.frame();
  // The second frame shows that the index is not dropped late. A clip index out of range is kept,
  // unlike the id of a zoom that undo removed.
  f.frame();
  EXPECT_EQ(o->document.selection.clip(), 7u);
  EXPECT_FALSE(f.has("inspector Cut"));
  EXPECT_FALSE(f.has("inspector None"));
}

// A project without scenes (written by hand) shows the view only and writes nothing. The
// inspector is drawn alone here: the rest of the editor needs a scene.
TEST(InspectorFrame, AProjectWithoutScenesDrawsNoItemBlock) {
  Opened o = open_inspector("frame-no-scene");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Zoom{"zoom1"};
  vorelle::testing::KitFrames f({430, 800});
  f.body = [&](ui::Context& ctx) { sidebar::inspector(ctx, e.view(), SidebarSection::Cursor); };
  f.frame();
  // With its scene in place the block is drawn, which gives the later check for its absence a
  // meaning.
  EXPECT_TRUE(e.controls.contains("inspector Level"));
  // The body above does not empty the record itself, so the names of the frame before would
  // otherwise still be found below.
  e.controls.clear();
  auto scenes = std::move(e.project().scenes);
  e.project().scenes.clear();
  f.frame();
  f.frame();
  EXPECT_FALSE(e.controls.contains("inspector Level"));
  // Without a scene to look in, the zoom's selection is kept rather than cleared as stale.
  EXPECT_EQ(e.document.selection.zoom(), "zoom1");
  e.document.selection.item = selected::Clip{0};  // the clip block finds no slice either
  f.frame();
  EXPECT_EQ(e.document.selection.clip(), 0u);
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  e.project().scenes = std::move(scenes);
}

TEST(InspectorFrame, ADiscreteEditEmptiesRedoAndTheHundredAndFirstDropsTheOldest) {
  Opened o = open_inspector("frame-discrete");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Zoom{"zoom1"};
  EditorFrames f(o);
  f.frame();
  f.click("inspector Disabled");
  EXPECT_TRUE(zoom_of(e).is_disabled);
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);
  e.undo();
  EXPECT_FALSE(zoom_of(e).is_disabled);
  ASSERT_EQ(e.document.history.redo_steps().size(), 1u);
  f.frame();
  f.click("inspector Instant animation");
  EXPECT_TRUE(zoom_of(e).has_instant_animation);
  // The undo above left one redo step, and a new edit makes it unreachable, so it is dropped.
  EXPECT_TRUE(e.document.history.redo_steps().empty());

  e.document.history.clear();
  // Fills the history to its limit with "entry 0" to "entry 99". The click below adds step 101, so
  // "entry 0" falls out, the count stays at 100 and "entry 1" becomes the oldest.
  for (int i = 0; i < 100; ++i) {
    vl_project::Project step = e.project().clone();
    step.name = "entry " + std::to_string(i);
    e.document.history.commit(std::move(step));
  }
  f.frame();
  f.click("inspector Disabled");
  ASSERT_EQ(e.document.history.undo_steps().size(), 100u);
  EXPECT_EQ(e.document.history.undo_steps().front().name, "entry 1");
  EXPECT_TRUE(zoom_of(e).is_disabled);
}

TEST(EditGesture, ADragFromEndToEndIsOneStepThatUndoesAndRedoes) {
  Opened o = open_inspector("gesture-drag");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Zoom{"zoom1"};
  EditorFrames f(o);
  f.frame();
  const ui::Rect level = f.control("inspector Level");
  // The pointer goes down at 2% of the slider's width and ends 40 points past its right edge.
  f.drag(along(level, 0.02f), {level.max.x + 40, level.center().y});
  EXPECT_DOUBLE_EQ(zoom_of(e).zoom, 4.0);  // held inside the range past the end
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);
  EXPECT_TRUE(e.dirty);
  f.frame();
  e.undo();
  // One undo leads back to the value before the press, not to one passed during the drag.
  EXPECT_DOUBLE_EQ(zoom_of(e).zoom, 1.0);
  e.redo();
  EXPECT_DOUBLE_EQ(zoom_of(e).zoom, 4.0);
}

TEST(EditGesture, ATrackClickAndAResetAreOneStepEach) {
  Opened o = open_inspector("gesture-click");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Mask{"mask1"};
  EditorFrames f(o);
  f.frame();
  f.click_at(along(f.control("inspector Blur amount"), 0.75f));
  const double clicked = mask_of(e).blur;
  // A band around the 75% mark is enough here; the exact value is kept to compare with after the
  // undo.
  EXPECT_GT(clicked, 60);
  EXPECT_LT(clicked, 90);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  f.frame();
  f.click("inspector Blur amount Reset");
  // Reset sets the default of 32, not the 50 the mask was opened with. The two undos below
  // therefore pass through the clicked value before they reach 50.
  EXPECT_DOUBLE_EQ(mask_of(e).blur, 32.0);
  ASSERT_EQ(e.document.history.undo_steps().size(), 2u);
  e.undo();
  EXPECT_DOUBLE_EQ(mask_of(e).blur, clicked);
  e.undo();
  EXPECT_DOUBLE_EQ(mask_of(e).blur, 50.0);
}

TEST(EditGesture, AGestureWhoseSliderGoesAwayIsCommittedAsItStands) {
  Opened o = open_inspector("gesture-gone");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Zoom{"zoom1"};
  EditorFrames f(o);
  f.frame();
  const ui::Rect level = f.control("inspector Level");
  // The drag is sent event by event so that the selection can change while the button is still
  // down.
  f.frame({ui::ev::PointerMoved{along(level, 0.1f)}});
  f.frame({ui::ev::PointerMoved{along(level, 0.1f)}});
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::PointerMoved{along(level, 0.6f)}});
  // The slider writes into the project while it is dragged, though the undo step waits for the
  // gesture to end.
  const double dragged = zoom_of(e).zoom;
  EXPECT_GT(dragged, 2.0);
  EXPECT_TRUE(e.document.history.undo_steps().empty());  // mid-drag: nothing pushed yet
  e.document.selection.drop<selected::Zoom>();            // the timeline selected something else
  // With the slider gone, the move to 90% must not change the zoom and the release must not add a
  // second step. The one step holds the level before the press, 1.0, and the project keeps the
  // value reached at 60%.
  f.frame({ui::ev::PointerMoved{along(level, 0.9f)}});
  f.frame({ui::ev::Button{0, false}});
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);
  EXPECT_DOUBLE_EQ(e.document.history.undo_steps().back().scenes.front().zooms.at(0).zoom, 1.0);
  EXPECT_DOUBLE_EQ(zoom_of(e).zoom, dragged);
}

}  // namespace
}  // namespace vorelle::editor
