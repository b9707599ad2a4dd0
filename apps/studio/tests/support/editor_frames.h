#pragma once
// The editor screen under the headless runner: an opened fixture editor drawn frame by frame
// with injected input, its controls found where the screen recorded them.

#include "app/editor/screen/screen.h"
#include "support/editor_fixture.h"
#include "ui/headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorelle::editor::testing {

inline constexpr int kCtrl = 1, kShift = 2, kAlt = 4;

class EditorFrames : public ui::AppHooks {
 public:
  explicit EditorFrames(Opened& o, ui::Vec2 size = {1280, 800}) : runner_(size), ed_(*o), panels_(*o.panels) {}
  void update(ui::Context& ctx) override { left = screen::update(ctx, ed_, panels_) || left; }

  void frame(std::vector<ui::InputEvent> events = {}) {
    float delta = 1.0f / 60.0f;
    if (real_time) {
      // As the window's runner does: the toolkit's clock (double clicks, say) follows the
      // time frames really take.
      const auto now = std::chrono::steady_clock::now();
      if (last_frame_) delta = std::chrono::duration<float>(now - *last_frame_).count();
      last_frame_ = now;
    }
    runner_.frame(*this, std::move(events), {}, delta);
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

  // Frames until the preview shows the picture of the playhead; false when none came in 120 s.
  bool until_preview() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ed_.preview_rendered_at || *ed_.preview_rendered_at != ed_.playhead) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frame();
    }
    return true;
  }

  ui::HeadlessRunner& runner() { return runner_; }
  bool left = false;
  bool real_time = false;

 private:
  ui::HeadlessRunner runner_;
  Editor& ed_;
  screen::EditorPanels& panels_;
  std::optional<std::chrono::steady_clock::time_point> last_frame_;
};

}  // namespace vorelle::editor::testing
