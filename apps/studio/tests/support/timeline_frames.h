#pragma once
// The timeline drawn alone in headless frames over a fixture editor, with the pointer moves,
// presses, drags and double clicks the timeline tests make.

#include "app/editor/panels/timeline/timeline.h"
#include "support/editor_fixture.h"
#include "support/kit_frames.h"
#include "ui/painter.h"
#include "widgets/area.h"

#include <functional>
#include <string>

namespace vorelle::timeline::testing {

struct TimelineFrames {
  TimelineFrames(const std::string& name, const std::function<void(vl_project::Project&)>& edit,
                 ui::Vec2 size = {800, 220})
      : ed(editor::testing::open_fixture(name, edit)), frames(size), size(size) {
    if (!ed.editor) return;
    frames.body = [this](ui::Context& ctx) { timeline(ctx, {{0, 0}, this->size}, ed->view(), state); };
    frames.frame();  // the first fit
  }
  // x of an output time under the view the state holds (no title cards before it).
  float x(double t) const { return 12 + static_cast<float>(t / 1000) * state.px_per_s - state.scroll; }
  void move(ui::Vec2 at) { frames.frame({ui::ev::PointerMoved{at}}); }
  void press(ui::Vec2 at, int button = 0) {
    move(at);
    move(at);
    frames.frame({ui::ev::Button{button, true}});
  }
  void release(int button = 0) { frames.frame({ui::ev::Button{button, false}}); }
  void click(ui::Vec2 at, int button = 0) {
    press(at, button);
    release(button);
  }
  void double_click(ui::Vec2 at) {
    move(at);
    move(at);
    for (int i = 0; i < 2; ++i) {
      frames.frame({ui::ev::Button{0, true}});
      release();
    }
  }
  // Press at `from`, move through `to` in steps, release there.
  void drag(ui::Vec2 from, ui::Vec2 to, bool shift = false) {
    if (shift) frames.frame({ui::ev::Modifiers{false, true, false, false}});
    press(from);
    for (int i = 1; i <= 4; ++i)
      move({from.x + (to.x - from.x) * static_cast<float>(i) / 4, from.y + (to.y - from.y) * static_cast<float>(i) / 4});
    release();
    if (shift) frames.frame({ui::ev::Modifiers{}});
  }

  // One frame painted into a recording; the kept lanes are dropped first, so they are painted.
  ui::RecordingPainter painted(std::vector<ui::InputEvent> events = {}) {
    ui::RecordingPainter rec;
    const auto body = frames.body;
    frames.body = [&](ui::Context& ctx) {
      widgets::PaintInto into(rec);
      state.lanes_paint.reset();
      body(ctx);
    };
    frames.frame(std::move(events));
    frames.body = body;
    return rec;
  }

  editor::testing::Opened ed;
  TimelineState state;
  vorelle::testing::KitFrames frames;
  ui::Vec2 size;
};

}  // namespace vorelle::timeline::testing
