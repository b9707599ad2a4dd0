// The timeline's lanes painted once and appended again: an unchanged frame shows exactly what a
// painted one showed, and every change of what the lanes show paints them afresh.
#include "app/editor/panels/timeline/lanes_paint.h"
#include "app/editor/panels/timeline/timeline.h"
#include "support/drawn_triangles.h"
#include "support/editor_fixture.h"
#include "support/kit_frames.h"
#include "support/timeline_frames.h"
#include "ui/cursors.h"
#include "vl_project/chapters.h"
#include "vl_project/new_items.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <tuple>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;
using vorelle::testing::triangles;

class TimelinePaint : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

constexpr ui::Vec2 kSize{800, 300};

TEST_F(TimelinePaint, AnUnchangedFrameShowsWhatThePaintedOneShowed) {
  auto ed = open_fixture("lanes-paint-same", [](vl_project::Project& p) {
    slices_of(p, {{0, 500}, {600, 1200}, {1300, 2000}, {2100, 3000}, {3100, 4000}});
  });
  ASSERT_TRUE(ed.editor);
  TimelineState state;
  vorelle::testing::KitFrames frames(kSize);
  frames.body = [&](ui::Context& ctx) { timeline(ctx, {{0, 0}, kSize}, ed->view(), state); };
  frames.frame();  // the first fit, then the lanes painted
  ASSERT_FALSE(state.lanes_paint->replayed);
  const auto painted = triangles();
  frames.frame();
  EXPECT_TRUE(state.lanes_paint->replayed);
  EXPECT_GT(state.lanes_paint->span.kept_vertices(), 0u);
  EXPECT_TRUE(triangles() == painted);

  // Every change of what the lanes show paints them again; the frame after appends that.
  const float clip_y = 88;
  const struct {
    const char* what;
    std::function<std::vector<ui::InputEvent>()> change;  // and the input of the next frame
  } changes[] = {
      {"selection", [&] { ed->document.selection.item = editor::selected::Clip{2}; return std::vector<ui::InputEvent>{}; }},
      {"edit", [&] {
         ed->playhead = 2500;
         ed->split_at_playhead();
         return std::vector<ui::InputEvent>{};
       }},
      {"undo", [&] {
         ed->undo();
         return std::vector<ui::InputEvent>{};
       }},
      {"zoom", [&] {
         state.px_per_s *= 1.5f;
         return std::vector<ui::InputEvent>{};
       }},
      {"pointer on a trim handle", [&] {
         const float x = 12 + 0.5f * state.px_per_s - state.scroll + 3;  // the second clip's start handle
         return std::vector<ui::InputEvent>{ui::ev::PointerMoved{{x, clip_y}}};
       }},
      {"pointer gone", [&] { return std::vector<ui::InputEvent>{ui::ev::PointerMoved{{-100, -100}}}; }},
  };
  auto before = triangles();
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    frames.frame(c.change());
    EXPECT_FALSE(state.lanes_paint->replayed);
    auto now = triangles();
    frames.frame();
    if (!state.lanes_paint->replayed) {  // the hover follows the pointer one frame late
      now = triangles();
      frames.frame();
    }
    EXPECT_TRUE(state.lanes_paint->replayed);
    EXPECT_TRUE(triangles() == now);
    EXPECT_FALSE(now == before);
    before = now;
  }
}

// A frame that appends the kept lanes lays out only the items under the pointer: resting on an
// item keeps its cursor and tooltip, and a move from such a frame finds its target in the hits
// the painted frame kept.
TEST_F(TimelinePaint, AKeptFrameAnswersThePointerAsAPaintedOne) {
  testing::TimelineFrames f("lanes-paint-pointer", [](vl_project::Project& p) {
    slices_of(p, {{0, 2000}, {2000, 4000}});
    auto& scene = p.scenes.front();
    scene.masks.clear();
    scene.zooms.clear();
    for (const auto& [id, start, end] : {std::tuple{"a", 400.0, 1400.0}, {"b", 2400.0, 3400.0}}) {
      vl_project::Zoom z = vl_project::new_follow_click_zoom(start, end, 2);
      z.id = id;
      scene.zooms.push_back(z);
    }
    vl_project::tracks::write_chapters(scene, {{"c", "Intro", 1800, std::nullopt, {}}});
  }, {800, 260});
  ASSERT_TRUE(f.ed.editor);
  constexpr float kZoomY = 150, kMarkerY = 38;
  const auto rest = [&](ui::Vec2 at) {
    f.move(at);
    for (int i = 0; i < 3 && !f.state.lanes_paint->replayed; ++i) f.frames.frame();
    EXPECT_TRUE(f.state.lanes_paint->replayed);
    f.frames.frame();
    EXPECT_TRUE(f.state.lanes_paint->replayed);
  };
  const struct {
    const char* what;
    ui::Vec2 at;
    ui::Cursor cursor;
    bool tooltip;
  } rests[] = {
      {"a zoom's body", {f.x(900), kZoomY}, ui::Cursor::Grab, false},
      {"its end handle", {f.x(1400) - 4, kZoomY}, ui::Cursor::ResizeEW, false},
      {"the chapter's marker", {f.x(1800) + 10, kMarkerY}, ui::Cursor::Grab, true},
      {"the empty zoom lane", {f.x(2000), kZoomY}, ui::Cursor::Hand, false},
  };
  for (const auto& r : rests) {
    SCOPED_TRACE(r.what);
    rest(r.at);
    EXPECT_EQ(ui::current_cursor(), r.cursor);
    const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    EXPECT_EQ(tooltip && tooltip->Active, r.tooltip);
  }

  // From a kept frame straight onto the other zoom's start handle: hovered in that frame, and
  // its trim works.
  f.move({f.x(2400) + 3, kZoomY});
  EXPECT_EQ(ui::current_cursor(), ui::Cursor::ResizeEW);
  f.drag({f.x(2400) + 3, kZoomY}, {f.x(2600) + 3, kZoomY});
  const auto& zooms = f.ed->project().scenes.front().zooms;
  EXPECT_NEAR(zooms[1].source_start_ms, 2600, 8);
  EXPECT_EQ(zooms[1].source_end_ms, 3400);
  EXPECT_EQ(f.ed->document.selection.zoom(), "b");
  // A click on the marker the pointer rested on selects the chapter and seeks to it.
  rest({f.x(1800) + 10, kMarkerY});
  f.frames.frame({ui::ev::Button{0, true}});
  f.release();
  EXPECT_EQ(f.ed->document.selection.chapter, "c");
  EXPECT_EQ(f.ed->playhead, 1800);
}

}  // namespace
}  // namespace vorelle::timeline
