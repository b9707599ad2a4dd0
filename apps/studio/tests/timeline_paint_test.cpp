// The timeline's lanes painted once and appended again: an unchanged frame shows exactly what a
// painted one showed, and every change of what the lanes show paints them afresh.
#include "app/timeline/lanes_paint.h"
#include "app/timeline/timeline.h"
#include "drawn_triangles.h"
#include "editor_fixture.h"
#include "kit_frames.h"

#include <gtest/gtest.h>

#include <functional>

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
  testing::KitFrames frames(kSize);
  frames.body = [&](ui::Context& ctx) { timeline(ctx, {{0, 0}, kSize}, *ed, state); };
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
      {"selection", [&] { ed->selected_clip = 2; return std::vector<ui::InputEvent>{}; }},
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

}  // namespace
}  // namespace vorelle::timeline
