/*
 * Plays pointer, key and text events into editor frames and checks how the boxes drawn over the
 * preview select, move and retype layer items. `Overlay` waits for the preview picture, since the
 * boxes arrive with it, and then turns control names into screen positions for clicks and drags.
 * Screen distances become fractions of the preview size before they are compared with the project.
 * The last test calls `move_item` directly with plain numbers.
 */
#include "app/editor/screen/layer_overlay.h"
#include "support/layer_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;

// Holds a reference to the editor inside `Opened`, so the `Opened` must outlive it. Construct it
// only after `o.editor` has been checked, because the constructor dereferences it.
struct Overlay {
  explicit Overlay(Opened& o) : ed(*o), f(o) {
    f.frame();
    EXPECT_TRUE(f.until_preview());  // the item boxes come with the picture
    f.frame();
  }
  // Screen units per preview pixel. A control 640 wide showing a preview 1280 wide gives 0.5, so a
  // drag of 40 on screen is 80 preview pixels.
  float scale() { return f.control("preview").width() / static_cast<float>(ed.preview_width); }
  ui::Vec2 centre(const std::string& id) { return f.control("layer " + id).center(); }
  // Press, move out by `via` and on to `to`, release.
  void drag(ui::Vec2 from, ui::Vec2 via, ui::Vec2 to) {
    // Each event gets its own frame, so press, moves and release are handled one after another.
    // The stop at `via` makes the pointer really travel even when `to` equals `from`.
    f.frame({ui::ev::PointerMoved{from}});
    f.frame({ui::ev::PointerMoved{from}});
    f.frame({ui::ev::Button{0, true}});
    f.frame({ui::ev::PointerMoved{via}});
    f.frame({ui::ev::PointerMoved{to}});
    f.frame({ui::ev::Button{0, false}});
    f.frame();
  }
  Editor& ed;
  EditorFrames f;
};

TEST(LayerOverlay, OverlappingBoxesGoToTheLaterId) {
  Opened o = open_layers("overlay-overlap", {overlay_track({picture_item("p1", 0, 3000), picture_item("p2", 0, 3000)})});
  ASSERT_TRUE(o.editor);
  Overlay v(o);
  ASSERT_EQ(o->layer_boxes.size(), 2u);
  EXPECT_EQ(o->layer_boxes.at("p1"), o->layer_boxes.at("p2"));
  // The boxes are equal, so p1's centre is p2's centre as well, and the click goes to p2.
  v.f.click_at(v.centre("p1"));
  EXPECT_EQ(o->document.selection.layer_item(), "p2");
  EXPECT_FALSE(o->playing);  // the picture under the items never saw the click
}

TEST(LayerOverlay, AGroupDragMovesOnlyTheMembersDrawnInTheFrame) {
  auto a = title_item("a", 0, 3000, "Grouped", {0.6, 0.6});
  auto b = picture_item("b", 0, 3000, "pip-tl");
  auto c = picture_item("c", 2000, 3000, "center");  // not drawn at the playhead
  for (auto* x : {&a, &b, &c}) group(*x, "g");
  Opened o = open_layers("overlay-group-drag", {text_track({a}), overlay_track({b, c})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  Overlay v(o);
  ASSERT_TRUE(e.layer_boxes.contains("a") && e.layer_boxes.contains("b"));
  EXPECT_FALSE(e.layer_boxes.contains("c"));
  // Copied before the drag, which moves the box; the expected place is worked out from where it
  // was.
  const vl::Rect b_box = e.layer_boxes.at("b");
  const ui::Vec2 from = v.centre("a");
  v.drag(from, {from.x + 20, from.y + 5}, {from.x + 40, from.y + 20});

  // Screen distance to fraction of the frame: at scale 0.5 and a preview 1280 wide, 40 / 0.5 /
  // 1280 = 0.0625.
  const double dx = 40 / v.scale() / e.preview_width, dy = 20 / v.scale() / e.preview_height;
  EXPECT_NEAR(item_of(e, "a").text->position01.x, 0.6 + dx, 1e-6);
  EXPECT_NEAR(item_of(e, "a").text->position01.y, 0.6 + dy, 1e-6);
  const auto moved = item_of(e, "b");
  EXPECT_EQ(moved.placement, "custom");  // a corner becomes custom at its box plus the offset
  ASSERT_TRUE(moved.rect01);
  EXPECT_NEAR(moved.rect01->x, b_box.x / e.preview_width + dx, 1e-6);
  EXPECT_NEAR(moved.rect01->y, b_box.y / e.preview_height + dy, 1e-6);
  EXPECT_NEAR(moved.rect01->width, b_box.width / e.preview_width, 1e-6);
  // Sharing the group is not enough to move: c has no box in this frame and must equal the item as
  // built.
  EXPECT_EQ(item_of(e, "c"), c);
  EXPECT_EQ(e.document.selection.layer_item(), "a");
  // Both moved members share one step, so one undo brings b back to its corner placement.
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);
  e.undo();
  EXPECT_EQ(item_of(e, "b"), b);
}

TEST(LayerOverlay, ATitleStaysInsideTheFrameAndAZeroDragRecordsNothing) {
  Opened o = open_layers("overlay-title-drag",
                         {text_track({title_item("t", 0, 3000, "Edge", {0.9, 0.5})}),
                          overlay_track({picture_item("p", 0, 3000, "full")})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  Overlay v(o);
  const ui::Vec2 t = v.centre("t");
  v.drag(t, {t.x + 30, t.y}, t);  // out and back
  EXPECT_EQ(item_of(e, "t").text->position01, (vl_project::Point{0.9, 0.5}));
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  // Pressed a little aside: a second press on the same spot would be a double click.
  v.drag({t.x - 10, t.y}, {t.x + 300, t.y}, {t.x + 2000, t.y});
  // The pointer ends far outside the frame, and the title's x is clamped to 1.
  EXPECT_EQ(item_of(e, "t").text->position01.x, 1);
  EXPECT_EQ(item_of(e, "t").placement, std::nullopt);  // only the position of a title moves
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  // The same zero drag on a full picture makes it custom, which is a step.
  const ui::Rect preview = v.f.control("preview");
  // Near the top left corner, well away from the title at (0.9, 0.5), so the press lands on the
  // full picture.
  const ui::Vec2 corner{preview.min.x + 20, preview.min.y + 20};
  v.drag(corner, {corner.x + 30, corner.y}, corner);
  EXPECT_EQ(item_of(e, "p").placement, "custom");
  // One step from the title's move plus one for the change from "full" to "custom".
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
}

TEST(LayerOverlay, ASecondClickTypesInPlaceAndEscapeKeepsTheWords) {
  Opened o = open_layers("overlay-inline", {text_track({title_item("t", 0, 3000, "Hello")}),
                                            overlay_track({picture_item("p", 0, 3000, "pip-br")})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  Overlay v(o);
  // A double click on a picture only selects it.
  const ui::Vec2 p = v.centre("p");
  v.f.frame({ui::ev::PointerMoved{p}});
  v.f.frame({ui::ev::Button{0, true}});
  v.f.frame({ui::ev::Button{0, false}});
  v.f.frame({ui::ev::Button{0, true}});
  v.f.frame({ui::ev::Button{0, false}});
  EXPECT_EQ(e.document.selection.layer_item(), "p");
  EXPECT_FALSE(e.inline_title);

  v.f.click_at(v.centre("t"));
  EXPECT_EQ(e.document.selection.layer_item(), "t");
  EXPECT_FALSE(e.inline_title);
  v.f.frame();
  // The title is already selected, so this click opens the inline editor; the first one only
  // selected it.
  v.f.click_at(v.centre("t"));
  ASSERT_EQ(e.inline_title, "t");
  v.f.frame();
  v.f.frame();
  EXPECT_TRUE(v.f.has("title inline"));
  // Moves the cursor behind "Hello", so the typed text is appended.
  v.f.frame({ui::ev::Key{ui::key::End, true}});
  v.f.frame({ui::ev::Key{ui::key::End, false}});
  for (char32_t c : std::u32string(U" you")) v.f.frame({ui::ev::Text{c}});
  v.f.frame();
  EXPECT_EQ(item_of(e, "t").text->content, "Hello you");
  // Typing changes the project at once but records nothing yet. Ending it makes one step for all
  // four characters, which one undo takes back.
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  v.f.key(ui::key::Escape);
  v.f.frame();
  EXPECT_FALSE(e.inline_title);
  EXPECT_EQ(item_of(e, "t").text->content, "Hello you");
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);
  EXPECT_EQ(e.document.selection.layer_item(), "t");  // Escape ended the typing, not the selection
  e.undo();
  EXPECT_EQ(item_of(e, "t").text->content, "Hello");
}

TEST(LayerOverlay, MovingAnItemFromItsSavedPlace) {
  auto saved = picture_item("p", 0, 1000, "custom");
  saved.rect01 = vl_project::Rect{0.1, 0.2, 0.3, 0.4};
  auto now = saved;
  // An item already custom starts from its saved `rect01` and ignores the box: 0.1 + 0.5 = 0.6 and
  // 0.2 - 0.5 = -0.3.
  screen::move_item(now, saved, vl::Rect{0, 0, 100, 100}, 0.5, -0.5, 1000, 500);
  EXPECT_EQ(*now.rect01, (vl_project::Rect{0.6, -0.3, 0.3, 0.4}));  // custom: unclamped, from rect01
  auto corner = picture_item("c", 0, 1000, "pip-tl");
  auto moved = corner;
  // Any other placement starts from the drawn box as fractions of 1000 x 500: x = 100 / 1000 + 0.1
  // = 0.2, y = 50 / 500 + 0.1 = 0.2, and the size 200 x 100 becomes 0.2 x 0.2.
  screen::move_item(moved, corner, vl::Rect{100, 50, 200, 100}, 0.1, 0.1, 1000, 500);
  EXPECT_EQ(moved.placement, "custom");
  EXPECT_EQ(*moved.rect01, (vl_project::Rect{0.2, 0.2, 0.2, 0.2}));
}

}  // namespace
}  // namespace vorelle::editor
