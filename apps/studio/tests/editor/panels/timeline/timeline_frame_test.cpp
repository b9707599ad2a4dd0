// The timeline drawn alone in headless frames with injected input, over a fixture package
// whose recording ffmpeg made: clicks, scrubs, trims with snapping, undo entries and the
// double-click that adds a zoom.
#include "app/editor/panels/timeline/timeline.h"
#include "support/editor_fixture.h"
#include "support/kit_frames.h"
#include "support/timeline_frames.h"

#include <gtest/gtest.h>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;

// Edits rebuild the session, which may leave its EGL context current on the thread; later
// tests make GLX windows current on it.
class TimelineFrame : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

constexpr ui::Vec2 kFrameSize{800, 220};
constexpr float kClipY = 88;  // inside the clip lane (58..120)

// Two clips of 1.5 s each over the 4 s recording; no zooms.
struct TimelineFrames : testing::TimelineFrames {
  explicit TimelineFrames(const std::string& name)
      : testing::TimelineFrames(name, [](vl_project::Project& p) {
          slices_of(p, {{0, 1500}, {1500, 3000}});
          p.scenes.front().zooms.clear();
          p.scenes.front().masks.clear();
        }, kFrameSize) {}
};

// A 30-minute timeline (one slice over 30 minutes of the source): the first fit shows it
// whole; zoomed in by the wheel, the wheel zooms it out again until the whole of it fits, and no
// further; a playhead sent past the view's edge, as End sends it, brings the view to it.
TEST_F(TimelineFrame, ALongTimelineZoomsOutWholeAndTheViewFollowsThePlayhead) {
  testing::TimelineFrames f("timeline-frame-long", [](vl_project::Project& p) {
    slices_of(p, {{0, 30 * 60 * 1000}});
    p.scenes.front().zooms.clear();
    p.scenes.front().masks.clear();
  }, kFrameSize);
  ASSERT_TRUE(f.ed.editor);
  const double end = f.ed->timeline_end();
  ASSERT_NEAR(end, 30 * 60 * 1000, 1000);
  const auto whole_fits = [&] { return f.x(end) <= kFrameSize.x && f.x(0) >= 0; };
  EXPECT_TRUE(whole_fits()) << "the first fit shows " << (kFrameSize.x - 24) / f.state.px_per_s << " s across";
  const ui::Vec2 lanes{400, kClipY};
  f.move(lanes);
  for (int i = 0; i < 30; ++i) f.frames.frame({ui::ev::Scroll{{0, 120}}});
  ASSERT_GT(f.state.px_per_s, 5) << "the wheel did not zoom in";
  for (int i = 0; i < 80; ++i) f.frames.frame({ui::ev::Scroll{{0, -120}}});
  EXPECT_TRUE(whole_fits()) << "zoomed out, the view shows " << (kFrameSize.x - 24) / f.state.px_per_s << " s across";
  EXPECT_NEAR(f.state.px_per_s, (kFrameSize.x - 24) / (end / 1000), 0.01) << "zoomed out past the whole timeline";

  for (int i = 0; i < 30; ++i) f.frames.frame({ui::ev::Scroll{{0, 120}}});
  f.frames.frame({ui::ev::PointerMoved{{400, 300}}});  // the pointer leaves the lanes
  for (const double to : {end, end / 2, 0.0}) {
    SCOPED_TRACE(to);
    f.ed->playhead = to;
    f.frames.frame();
    f.frames.frame();
    EXPECT_GE(f.x(to), 0) << "the playhead is left of the view";
    EXPECT_LE(f.x(to), kFrameSize.x) << "the playhead is right of the view";
  }
}

TEST_F(TimelineFrame, AClickSelectsAClipAndSeeks) {
  TimelineFrames f("timeline-frame-click");
  ASSERT_TRUE(f.ed.editor);
  EXPECT_FLOAT_EQ(f.state.px_per_s, (800 - 24) / 3.0f);
  f.frames.click({f.x(2000), kClipY});
  EXPECT_EQ(f.ed->document.selection.clip(), 1u);
  EXPECT_NEAR(f.ed->playhead, 2000, 4);  // the toolkit keeps the pointer on whole pixels
  EXPECT_FALSE(f.ed->playing);

  // A click on the ruler only seeks.
  f.frames.click({f.x(700), 10});
  EXPECT_NEAR(f.ed->playhead, 700, 4);
  EXPECT_EQ(f.ed->document.selection.clip(), 1u);
}

TEST_F(TimelineFrame, ABodyDragScrubsAndLeavesTheClip) {
  TimelineFrames f("timeline-frame-scrub");
  ASSERT_TRUE(f.ed.editor);
  const auto slices = f.ed->project().scenes.front().slices;
  f.press({f.x(300), kClipY});
  f.move({f.x(600), kClipY});
  EXPECT_NEAR(f.ed->playhead, 600, 4);  // the toolkit keeps the pointer on whole pixels
  f.move({f.x(1100), kClipY});
  EXPECT_NEAR(f.ed->playhead, 1100, 4);
  f.release();
  EXPECT_EQ(f.ed->project().scenes.front().slices, slices);
  EXPECT_TRUE(f.ed->document.history.undo_steps().empty());
}

TEST_F(TimelineFrame, SelectionStaysSingle) {
  TimelineFrames f("timeline-frame-selection");
  ASSERT_TRUE(f.ed.editor);
  f.ed->document.selection.item = editor::selected::VoiceOver{"v"};
  f.ed->document.selection.item = editor::selected::Zoom{"z"};
  f.ed->document.selection.chapter = "c";
  f.frames.frame();
  EXPECT_EQ(f.ed->document.selection.zoom(), "z");  // the zoom wins
  EXPECT_FALSE(f.ed->document.selection.voice_over());
  EXPECT_FALSE(f.ed->document.selection.chapter);
  f.ed->document.selection.drop<editor::selected::Zoom>();
  f.ed->document.selection.chapter = "c";
  f.frames.frame();
  EXPECT_EQ(f.ed->document.selection.chapter, "c");  // a chapter alone stays
}

TEST_F(TimelineFrame, AnEdgeDragSnapsToThePlayheadNotWithShift) {
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "with Shift" : "without Shift");
    TimelineFrames f(shift ? "timeline-frame-snap-shift" : "timeline-frame-snap");
    ASSERT_TRUE(f.ed.editor);
    f.ed->playhead = 1200;
    // The edge lies 2 px right of the press: it ends 4 px short of the playhead.
    const float from = f.x(1500) - 2, to = f.x(1200) + 2;
    f.press({from, kClipY});
    EXPECT_EQ(f.ed->document.selection.clip(), std::nullopt);
    if (shift) f.frames.frame({ui::ev::Modifiers{false, true, false, false}});
    for (int i = 1; i <= 4; ++i) f.move({from + (to - from) * static_cast<float>(i) / 4, kClipY});
    ASSERT_TRUE(f.state.item_drag);
    EXPECT_EQ(f.ed->document.selection.clip(), 0u);
    EXPECT_EQ(f.ed->playhead, 1200);  // no seek while trimming
    const double end = f.ed->project().scenes.front().slices[0].source_end_ms;
    if (shift) {
      EXPECT_FALSE(f.state.snap_guide_x);
      EXPECT_NEAR(end, 1200 + 4 / f.state.px_per_s * 1000, 2);
    } else {
      EXPECT_EQ(end, 1200);
      ASSERT_TRUE(f.state.snap_guide_x);
      EXPECT_NEAR(*f.state.snap_guide_x, f.x(1200), 0.01);
    }
    f.release();
    EXPECT_FALSE(f.state.item_drag);
    EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);  // one drag, one step
  }
}

TEST_F(TimelineFrame, AStartTrimStopsBeforeTheEnd) {
  TimelineFrames f("timeline-frame-start-trim");
  ASSERT_TRUE(f.ed.editor);
  f.drag({f.x(0) + 2, kClipY}, {f.x(2900), kClipY}, true);
  const auto& s = f.ed->project().scenes.front().slices[0];
  EXPECT_EQ(s.source_start_ms, 1400);
  EXPECT_EQ(s.source_end_ms, 1500);
}

TEST_F(TimelineFrame, ATrimReleasedWhereItBeganLeavesNoUndoEntry) {
  TimelineFrames f("timeline-frame-no-entry");
  ASSERT_TRUE(f.ed.editor);
  const ui::Vec2 edge{f.x(1500) - 2, kClipY};
  f.press(edge);
  f.move({edge.x - 40, kClipY});  // the trim begins
  f.move({edge.x - 40, kClipY});  // and moves the edge
  EXPECT_LT(f.ed->project().scenes.front().slices[0].source_end_ms, 1500);
  f.move(edge);
  f.release();
  EXPECT_EQ(f.ed->project().scenes.front().slices[0].source_end_ms, 1500);
  EXPECT_TRUE(f.ed->document.history.undo_steps().empty());
}

TEST_F(TimelineFrame, ADoubleClickBelowTheLastLaneAddsAZoom) {
  TimelineFrames f("timeline-frame-add-zoom");
  ASSERT_TRUE(f.ed.editor);
  f.double_click({f.x(1000), 170});
  const auto& zooms = f.ed->project().scenes.front().zooms;
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_NEAR(zooms[0].source_start_ms, 1000, 4);
  EXPECT_EQ(f.ed->status->text, "Added zoom");
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);

  // With a zoom the same place is background: a double click only seeks.
  f.frames.frame();
  f.double_click({f.x(2500), 210});
  EXPECT_EQ(zooms.size(), 1u);
  EXPECT_NEAR(f.ed->playhead, 2500, 4);
}

}  // namespace
}  // namespace vorelle::timeline
