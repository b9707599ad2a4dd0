#pragma once
// The editor screen under the headless runner: an opened fixture editor drawn frame by frame
// with injected input, its controls found where the screen recorded them.

#include "app/editor/screen/screen.h"
#include "support/editor_fixture.h"
#include "ui/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorelle::editor::testing {

inline constexpr int kCtrl = 1, kShift = 2, kAlt = 4;

class EditorFrames : public ui::AppHooks {
 public:
  explicit EditorFrames(Opened& o, ui::Vec2 size = {1280, 800}) : runner_(size), ed_(*o), panels_(*o.panels) {}
  void update(ui::Context& ctx) override { left = screen::update(ctx, ed_, panels_) || left; }

  void frame(std::vector<ui::InputEvent> events = {}) {
    runner_.frame(*this, std::move(events));
    vl_session::testing::gpu().release_current();
  }
  ui::Rect control(const std::string& name) {
    const auto it = ed_.controls.find(name);
    if (it == ed_.controls.end()) {
      ADD_FAILURE() << "no control " << name;
      return {};
    }
    return it->second;
  }
  bool has(const std::string& name) const { return ed_.controls.contains(name); }
  void click_at(ui::Vec2 at) {
    frame({ui::ev::PointerMoved{at}});
    frame({ui::ev::PointerMoved{at}});
    frame({ui::ev::Button{0, true}});
    frame({ui::ev::Button{0, false}});
  }
  void click(const std::string& name) { click_at(control(name).center()); }
  // A key pressed with modifiers in one frame and released in the next.
  void key(int code, int mods = 0) {
    const ui::ev::Modifiers m{(mods & kCtrl) != 0, (mods & kShift) != 0, (mods & kAlt) != 0, false};
    frame({m, ui::ev::Key{code, true}});
    frame({ui::ev::Key{code, false}, ui::ev::Modifiers{}});
  }
  void drag(ui::Vec2 from, ui::Vec2 to) {
    frame({ui::ev::PointerMoved{from}});
    frame({ui::ev::PointerMoved{from}});
    frame({ui::ev::Button{0, true}});
    frame({ui::ev::PointerMoved{{(from.x + to.x) / 2, (from.y + to.y) / 2}}});
    frame({ui::ev::PointerMoved{to}});
    frame({ui::ev::Button{0, false}});
  }

  ui::HeadlessRunner& runner() { return runner_; }
  bool left = false;

 private:
  ui::HeadlessRunner runner_;
  Editor& ed_;
  screen::EditorPanels& panels_;
};

}  // namespace vorelle::editor::testing
