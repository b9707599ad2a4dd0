// The area and window selection overlays, frame by frame with injected pointer input.
#include "app/recorder/area_select.h"
#include "app/recorder/window_select.h"
#include "kit_frames.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

namespace vorelle {
namespace {

using area_select::AreaOutcome;

// The overlay over a 1000 x 700 area at the window's top-left corner.
struct AreaFrames {
  // The body lambda holds `this`, so the struct has to stay where it was built. It runs once the
  // test asks for a frame, when the members declared after `frames` exist.
  AreaFrames() : frames({1000, 700}) {
    frames.body = [this](ui::Context& ctx) {
      // Shapes and outcome start afresh in each frame, so a test reads what the latest frame drew
      // and decided. `anchor` and `selection` are not reset here: they carry the drag from one
      // frame to the next.
      painted.shapes.clear();
      widgets::PaintInto into(painted);
      out = area_select::outcome::Pending{};
      area_select::show(ctx, rect, anchor, selection, std::nullopt, {{0, 0}, {1000, 700}}, origin, out);
    };
  }
  // Press at `from`, move to `to`, release; the outcome of the release frame.
  AreaOutcome drag(ui::Vec2 from, ui::Vec2 to, std::vector<ui::InputEvent> with_release = {}) {
    // Move, press, move and release each get a frame of their own, so the overlay sees the drag in
    // progress before the button rises.
    frames.frame({ui::ev::PointerMoved{from}});
    frames.frame({ui::ev::Button{0, true}});
    frames.frame({ui::ev::PointerMoved{to}});
    // The release goes in front of the extra events, so a key passed in `with_release` follows it
    // within the same frame.
    with_release.insert(with_release.begin(), ui::ev::Button{0, false});
    frames.frame(with_release);
    return out;
  }
  // Matches a whole drawn string, not a part of it, among the shapes of the last frame.
  bool painted_text(std::string_view t) const {
    for (const auto& s : painted.all<ui::shape::Text>())
      if (s.text == t) return true;
    return false;
  }
  testing::KitFrames frames;
  ui::RecordingPainter painted;
  ui::Rect rect{{0, 0}, {1000, 700}};
  // Without an origin the tests expect the selection in the overlay's own coordinates, with no
  // offset.
  std::optional<ui::Vec2> anchor, origin;
  std::optional<ui::Rect> selection;
  AreaOutcome out = area_select::outcome::Pending{};
};

// A pending or cancelled outcome becomes an empty rectangle, so comparing it with a real area
// fails instead of crashing.
ui::Rect selected(const AreaOutcome& o) {
  const auto* s = std::get_if<area_select::outcome::Selected>(&o);
  return s ? s->rect : ui::Rect{};
}

TEST(SelectionOverlays, AreaDragsInEveryDirectionGiveOneSelection) {
  // The four drags join the same two pairs of edges from each corner in turn; whichever corner
  // comes first, the result has its smaller coordinates in `min`.
  for (const auto& [from, to] : std::vector<std::pair<ui::Vec2, ui::Vec2>>{
           {{100, 50}, {500, 350}}, {{500, 350}, {100, 50}}, {{500, 50}, {100, 350}}, {{100, 350}, {500, 50}}}) {
    SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
    AreaFrames f;
    EXPECT_EQ(selected(f.drag(from, to)), (ui::Rect{{100, 50}, {500, 350}}));
  }
}

TEST(SelectionOverlays, AreaSizePillHintAndTheOverlaysOrigin) {
  AreaFrames f;
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Drag to select the area to record \u00B7 Esc to cancel"));
  f.origin = ui::Vec2{0, 0};
  f.frames.frame({ui::ev::PointerMoved{{100, 50}}});
  f.frames.frame({ui::ev::Button{0, true}});
  f.frames.frame({ui::ev::PointerMoved{{500, 350}}});
  f.frames.frame();
  // The size is that of the drag so far: 500 - 100 = 400 by 350 - 50 = 300. It takes the place of
  // the hint while the button is down.
  EXPECT_TRUE(f.painted_text("400 \u00D7 300"));
  EXPECT_FALSE(f.painted_text("Drag to select the area to record \u00B7 Esc to cancel"));
  f.frames.frame({ui::ev::Button{0, false}});
  EXPECT_EQ(selected(f.out), (ui::Rect{{100, 50}, {500, 350}}));

  // The result is offset by where the toolkit says the overlay window is.
  AreaFrames moved;
  // Both corners move by the origin: 100 + 1920 = 2020 and 50 + 30 = 80, then 500 + 1920 = 2420
  // and 350 + 30 = 380.
  moved.origin = ui::Vec2{1920, 30};
  EXPECT_EQ(selected(moved.drag({100, 50}, {500, 350})), (ui::Rect{{2020, 80}, {2420, 380}}));
  // Sizes are rounded to whole numbers, 399.5 to 400, and a NaN is written as 0.
  EXPECT_EQ(area_select::size_text(399.5f, std::nanf("")), "400 \u00D7 0");
}

TEST(SelectionOverlays, AreaClampedSmallDragsDroppedAndEscapeOverrides) {
  AreaFrames f;
  // The pointer ends outside the 1000 x 700 overlay, so the far corner is held at its edge.
  EXPECT_EQ(selected(f.drag({900, 600}, {1400, 900})), (ui::Rect{{900, 600}, {1000, 700}}));

  AreaFrames small;
  // One short side is enough to drop a drag: this one is 200 high but 31 wide. The 32 x 32 drag
  // below is accepted, so the smallest side is 32, inclusive.
  EXPECT_TRUE(std::holds_alternative<area_select::outcome::Pending>(small.drag({100, 100}, {131, 300})));
  // A dropped drag must clear both fields, since the next drag runs on the same state and has to
  // start from its own press.
  EXPECT_FALSE(small.selection);
  EXPECT_FALSE(small.anchor);
  EXPECT_EQ(selected(small.drag({100, 100}, {132, 132})), (ui::Rect{{100, 100}, {132, 132}}));

  // The last move and the release arrive in one frame: the selection ends where the button rose.
  AreaFrames late;
  late.frames.frame({ui::ev::PointerMoved{{100, 100}}});
  late.frames.frame({ui::ev::Button{0, true}});
  late.frames.frame({ui::ev::PointerMoved{{200, 200}}});
  // Had the release used the previous frame's pointer, the selection would end at 200, 200.
  late.frames.frame({ui::ev::PointerMoved{{500, 400}}, ui::ev::Button{0, false}});
  EXPECT_EQ(selected(late.out), (ui::Rect{{100, 100}, {500, 400}}));

  AreaFrames esc;
  // The drag is large enough to be selected, yet Escape in the release frame wins.
  EXPECT_TRUE(std::holds_alternative<area_select::outcome::Cancelled>(
      esc.drag({100, 100}, {400, 400}, {ui::ev::Key{ui::key::Escape, true}})));
}

// Windows on a 1920 x 1080 display; the overlay covers it at the desktop's origin.
struct WindowFrames {
  WindowFrames() : frames({1920, 1080}) {
    w.rect = {{0, 0}, {1920, 1080}};
    // The list runs from the topmost window down. Editor and Terminal overlap from 600, 400 to
    // 1000, 750, and Viewer reaches past the display's right and bottom edges.
    w.windows = {{"Editor", "notes.txt", {200, 150, 800, 600}, 7, 70, true},
                 {"Terminal", "", {600, 400, 800, 600}, 8, 80, true},
                 {"Viewer", "big", {1500, 800, 900, 1000}, 9, 90, true}};
    frames.body = [this](ui::Context& ctx) {
      painted.shapes.clear();
      widgets::PaintInto into(painted);
      out = window_select::outcome::Pending{};
      window_select::show(ctx, w, {{0, 0}, {1920, 1080}}, ui::Vec2{0, 0}, resize, out);
    };
    // Each request is recorded before the answer is given, so `resized` also holds the refused
    // ones. `resize_works` is read at the call, so a test can change it between frames.
    resize = [this](std::uint32_t pid, const vl_capture::Rect& from, const vl_capture::Rect& to) {
      resized.push_back({pid, from, to});
      return resize_works;
    };
  }
  bool painted_text(std::string_view t) const {
    for (const auto& s : painted.all<ui::shape::Text>())
      if (s.text == t) return true;
    return false;
  }
  struct Resize {
    std::uint32_t pid;
    vl_capture::Rect from, to;
  };
  testing::KitFrames frames;
  ui::RecordingPainter painted;
  window_select::WindowSelect w;
  window_select::ResizeWindow resize;
  std::vector<Resize> resized;
  bool resize_works = true;
  window_select::WindowOutcome out = window_select::outcome::Pending{};
};

TEST(SelectionOverlays, WindowUnderThePointerTopmostFirstWithItsLabel) {
  WindowFrames f;
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Click a window to record it \u00B7 Esc to cancel"));
  f.frames.frame({ui::ev::PointerMoved{{700, 500}}});  // both windows are here: the upper one
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Editor  \u00B7  notes.txt  \u00B7  800 \u00D7 600"));
  f.frames.frame({ui::ev::PointerMoved{{1300, 950}}});
  f.frames.frame();
  // An empty title drops out of the label together with its separator.
  EXPECT_TRUE(f.painted_text("Terminal  \u00B7  800 \u00D7 600"));
  // A window past the display's edge: the highlight is cut, the label keeps its own size.
  f.frames.frame({ui::ev::PointerMoved{{1700, 1000}}});
  f.frames.frame();
  // The label gives the full 900 x 1000, although 420 x 280 of the window lies on the display.
  EXPECT_TRUE(f.painted_text("Viewer  \u00B7  big  \u00B7  900 \u00D7 1000"));
  EXPECT_EQ(window_select::label_rect({{1500, 800}, {1920, 1080}}, {{0, 0}, {1920, 1080}}, 10).center().y, 1064);
  // The label may be wider than its window: 160 over one 100 wide. With the same last argument, a
  // window 600 wide gives 330.
  EXPECT_EQ(window_select::label_rect({{0, 0}, {100, 50}}, {{0, 0}, {1920, 1080}}, 40).width(), 160);
  EXPECT_EQ(window_select::label_rect({{0, 0}, {600, 50}}, {{0, 0}, {1920, 1080}}, 40).width(), 330);
  // The panel stays inside the overlay.
  EXPECT_EQ(window_select::panel_rect({{1700, 0}, {1920, 300}}, {{0, 0}, {1920, 1080}}).max.x, 1920);
  // Centred on a window 100 wide at the left edge, the panel would start left of the overlay; it
  // is held at 0.
  EXPECT_EQ(window_select::panel_rect({{0, 0}, {100, 300}}, {{0, 0}, {1920, 1080}}).min.x, 0);
}

TEST(SelectionOverlays, AspectsResizeTheChosenWindowAndOriginalRestoresIt) {
  WindowFrames f;
  f.w.windows = {{"Editor", "", {100, 20, 1000, 1000}, 7, 70, true}};
  // The panel is centred on the window: 16:9 is the second button.
  const ui::Rect panel = window_select::panel_rect({{100, 20}, {1100, 1020}}, {{0, 0}, {1920, 1080}});
  // The aspect buttons start 8 from the panel's left and follow each other every 64; adding 30
  // lands inside a button. Original is button 0 and 16:9 button 1, the same numbers `aspect`
  // holds.
  const ui::Vec2 wide{panel.min.x + 8 + 64 + 30, panel.min.y + 24}, original{panel.min.x + 8 + 30, panel.min.y + 24};
  f.frames.click(wide);
  ASSERT_EQ(f.resized.size(), 1u);
  EXPECT_EQ(f.resized[0].pid, 70u);
  // The height stays 1000 and the width becomes 1000 x 16 / 9, rounded to 1778. Centred on the old
  // middle at 600 it would start at -289, so x is held at 0, and y moves from 20 to 38.
  EXPECT_EQ(f.resized[0].to, (vl_capture::Rect{0, 38, 1778, 1000}));  // the height kept below the band
  EXPECT_EQ(f.w.aspect, 1u);
  ASSERT_TRUE(f.w.chosen);
  EXPECT_EQ(f.w.chosen->bounds, (vl_capture::Rect{0, 38, 1778, 1000}));
  // Chosen, it stays highlighted wherever the pointer goes; Original brings the first bounds back.
  const ui::Rect moved_panel = window_select::panel_rect({{0, 38}, {1778, 1038}}, {{0, 0}, {1920, 1080}});
  // The panel follows the window's new bounds, so the click needs the position worked out from
  // them, not the first panel's.
  f.frames.click({moved_panel.min.x + 8 + 30, moved_panel.min.y + 24});
  // The first bounds return exactly, with y at 20 and not held at 38 as in the resize.
  EXPECT_EQ(f.resized.back().to, (vl_capture::Rect{100, 20, 1000, 1000}));
  EXPECT_EQ(f.w.aspect, 0u);
  (void)original;

  // A resize the system refuses leaves a message and the bounds; "Record window" still chooses.
  f.resize_works = false;
  // The window is back at its first bounds, and so is its panel. The next click takes the fourth
  // button, three steps of 64 along.
  const ui::Rect back_panel = window_select::panel_rect({{100, 20}, {1100, 1020}}, {{0, 0}, {1920, 1080}});
  f.frames.click({back_panel.min.x + 8 + 3 * 64 + 30, back_panel.min.y + 24});
  EXPECT_EQ(f.w.message, std::string(window_select::kResizeMessage));
  EXPECT_EQ(f.w.chosen->bounds, (vl_capture::Rect{100, 20, 1000, 1000}));
  // One more frame is drawn with the message already set, and the text is looked for there.
  f.frames.frame();
  EXPECT_TRUE(f.painted_text(window_select::kResizeMessage));
  f.frames.click({back_panel.min.x + 336 + 78, back_panel.min.y + 24});
  const auto* chosen = std::get_if<window_select::outcome::Chosen>(&f.out);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->window.id, 7u);
}

TEST(SelectionOverlays, AClickElsewhereReleasesAndEscapeOverridesAChoice) {
  WindowFrames f;
  f.w.windows = {{"Editor", "", {200, 150, 400, 300}, 7, 70, true}};
  const ui::Rect panel = window_select::panel_rect({{200, 150}, {600, 450}}, {{0, 0}, {1920, 1080}});
  // Clicking an aspect button also chooses the window, with no click on the window itself
  // beforehand.
  f.frames.click({panel.min.x + 8 + 64 + 30, panel.min.y + 24});
  ASSERT_TRUE(f.w.chosen);
  f.frames.click({1500, 900});  // empty space: released, its new size kept
  EXPECT_FALSE(f.w.chosen);
  EXPECT_EQ(f.w.aspect, 0u);
  // Still the one request from the aspect button: releasing the window does not ask for its old
  // bounds back.
  EXPECT_EQ(f.resized.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<window_select::outcome::Pending>(f.out));

  f.frames.frame({ui::ev::PointerMoved{{300, 200}}});
  f.frames.frame({ui::ev::PointerMoved{{300, 200}}});
  f.frames.frame({ui::ev::Button{0, true}});
  // The button rises over a window and Escape arrives in the same frame; the cancel replaces the
  // choice.
  f.frames.frame({ui::ev::Button{0, false}, ui::ev::Key{ui::key::Escape, true}});
  EXPECT_TRUE(std::holds_alternative<window_select::outcome::Cancelled>(f.out));
}

}  // namespace
}  // namespace vorelle
