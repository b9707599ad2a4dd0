// The editor behind a modal dialog: while the export window is open, the wheel, a click and
// a key meant for it never reach the timeline or the shortcuts behind it.
#include "support/editor_frames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorelle::editor::testing {
namespace {

// The main area's inner rectangle below its transport row: what the timeline shows.
ui::Rect timeline_area(ui::Rect panel) { return {{panel.min.x + 12, panel.min.y + 48}, {panel.max.x - 12, panel.max.y - 10}}; }

TEST(EditorBehindDialogs, TheExportWindowKeepsTheWheelClicksAndKeysFromTheTimeline) {
  Opened o = open_fixture("behind-export");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  f.frame();
  f.frame();
  // The main area drawn taller, as it is kept from an earlier session, so that its lanes lie
  // behind the export window.
  const ui::Rect main = f.control("panel main");
  f.drag({600, main.min.y}, {600, main.min.y - 250});
  f.key(69, kCtrl);
  f.frame();
  ASSERT_TRUE(o.panels->export_state.open);
  // A point of the export window with the timeline's lanes behind it.
  const ui::Rect window = f.control("export window");
  const ui::Rect lanes = timeline_area(f.control("panel main"));
  const float top = std::max(window.min.y, lanes.min.y), bottom = std::min(window.max.y, lanes.max.y);
  ASSERT_LT(top + 8, bottom) << "the export window reaches no lane";
  const ui::Vec2 inside{window.center().x, (top + bottom) / 2};

  const timeline::TimelineState& view = o.panels->main_area;
  const float zoom = view.px_per_s, scroll = view.scroll;
  const double playhead = o->playhead;
  f.frame({ui::ev::PointerMoved{inside}});
  f.frame({ui::ev::PointerMoved{inside}});
  for (const ui::Vec2 wheel : {ui::Vec2{0, -120}, ui::Vec2{0, 120}, ui::Vec2{80, 0}}) {
    f.frame({ui::ev::Scroll{wheel}});
    f.frame();
  }
  EXPECT_EQ(view.px_per_s, zoom);
  EXPECT_EQ(view.scroll, scroll);
  f.click_at(inside);
  f.key(ui::key::Right);
  EXPECT_EQ(o->playhead, playhead);
  EXPECT_TRUE(o.panels->export_state.open);
}

}  // namespace
}  // namespace vorelle::editor::testing
