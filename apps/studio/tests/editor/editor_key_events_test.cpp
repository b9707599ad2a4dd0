// The editor's shortcuts from real key events: the program's runner in a window of the X
// display, the editor's key table read every frame, and xdotool pressing the chords while the
// frames run, so the window system cuts each chord into frames wherever it happens to.
#include "app/editor/screen/keys.h"
#include "scoped_env.h"
#include "support/editor_fixture.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "ui/runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vorelle::editor::testing {
namespace {

using namespace std::chrono_literals;

struct ChordResult {
  std::size_t slices, undo, redo;
};

// Runs xdotool with `press` `times` times, each once the editor has undone its last edit;
// returns what each press left.
std::vector<ChordResult> press_after_undo(Editor& ed, screen::EditorPanels& panels, const std::vector<std::string>& press,
                                          int times) {
  struct Drive : ui::AppHooks {
    Editor* ed = nullptr;
    screen::EditorPanels* panels = nullptr;
    std::vector<std::string> press;
    int times = 0, frames = 0;
    std::vector<ChordResult>* results = nullptr;
    std::jthread presser;
    std::atomic<bool> pressed{false};
    std::optional<ui::Clock::time_point> pressed_seen;
    void update(ui::Context& ctx) override {
      screen::editor_keys(ctx, *ed, *panels, screen::KeyReach::All);
      // As long as an editor frame may take on a loaded machine: key events pile up between frames.
      std::this_thread::sleep_for(40ms);
      ctx.request_repaint();
      if (++frames < 5) return;  // the window is mapped and has the pointer
      if (!presser.joinable()) {
        if (std::ssize(*results) == times) {
          ctx.send(ui::cmd::Close{});
          return;
        }
        while (!ed->document.history.redo_steps().empty()) ed->redo();
        ed->undo();
        pressed = false;
        presser = std::jthread([this] {
          std::vector<std::string> args{"mousemove", "300", "200"};
          args.insert(args.end(), press.begin(), press.end());
          vorelle::testing::xdotool(args);
          pressed = true;
        });
        return;
      }
      if (!pressed) return;
      // The last events of the chord reach the window a little after xdotool is done.
      if (!pressed_seen) pressed_seen = ui::Clock::now();
      if (ui::Clock::now() - *pressed_seen < 300ms) return;
      presser.join();
      pressed_seen.reset();
      results->push_back({ed->project().scenes.front().slices.size(), ed->document.history.undo_steps().size(),
                          ed->document.history.redo_steps().size()});
    }
  };
  ui::NativeOptions opts;
  opts.title = "keys";
  opts.inner_size = {800, 500};
  std::vector<ChordResult> results;
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    auto d = std::make_unique<Drive>();
    d->ed = &ed;
    d->panels = &panels;
    d->press = press;
    d->times = times;
    d->results = &results;
    return d;
  });
  EXPECT_FALSE(failure) << failure.value_or("");
  return results;
}

TEST(EditorKeyEvents, CtrlShiftZFromXdotoolRedoesEveryTime) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  Opened o = open_fixture("key-events-redo");
  ASSERT_TRUE(o.editor);
  for (double at : {1000.0, 2000.0}) {
    o->playhead = at;
    o->split_at_playhead();
  }
  // The chord as xdotool sends it, and held a moment before the Z: either way Shift and Ctrl
  // go up before the Z does, often within the frame that reads the Z.
  const std::vector<std::string> presses[] = {
      {"key", "ctrl+shift+z"},
      {"keydown", "ctrl", "keydown", "shift", "sleep", "0.2", "keydown", "z", "keyup", "shift", "keyup", "ctrl",
       "keyup", "z"},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.front());
    const auto results = press_after_undo(*o, *o.panels, press, 6);
    ASSERT_EQ(results.size(), 6u);
    for (std::size_t i = 0; i < results.size(); ++i) {
      SCOPED_TRACE(i);
      // Redone: three slices again. Undone in its place, one slice and two steps to redo.
      EXPECT_EQ(results[i].slices, 3u);
      EXPECT_EQ(results[i].undo, 2u);
      EXPECT_EQ(results[i].redo, 0u);
    }
  }
}

}  // namespace
}  // namespace vorelle::editor::testing
