#pragma once
// Headless frames of the start bar on its own: a Home, a window 1200 x 720 points, a clock the
// test moves, injected input, and the action each frame returned.

#include "app/base/prefs.h"
#include "app/screens/start_bar.h"
#include "ui/headless.h"
#include "ui/runner.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace vorelle::testing {

// The centre of the bar's source tile `i` (0 Display, 1 Window, 2 Area, 3 Device), from the bar's
// left edge: quit, then the tiles.
inline ui::Vec2 start_tile(const screens::Home& home, int i) {
  return {home.bar_rect.min.x + 14 + 30 + 10 + 1 + 10 + 33 + 76.0f * i, home.bar_rect.center().y};
}

class StartFrames : public ui::AppHooks {
 public:
  explicit StartFrames(ui::Vec2 size = {1200, 720}) : runner(size) {
    home.now = [this] { return clock; };
  }

  void update(ui::Context& ctx) override {
    bool dragging = false;
    screens::StartBarInputs in{recent, prefs, update_state, nullptr, textures, nullptr, dragging, nullptr,
                                discover, server, previews, open_monitor};
    action = screens::start_bar(ctx, home, in);
  }

  void frame(std::vector<ui::InputEvent> events = {}) { runner.frame(*this, std::move(events)); }
  void hover(ui::Vec2 at) {
    frame({ui::ev::PointerMoved{at}});
    frame({ui::ev::PointerMoved{at}});
  }
  // The pointer settles on `at`, then the primary button goes down and up; the release frame's
  // action is kept in `action`.
  void click(ui::Vec2 at) {
    hover(at);
    frame({ui::ev::Button{0, true}});
    frame({ui::ev::Button{0, false}});
  }
  // The row's item centres, from the bar's left edge: quit, the four tiles.
  ui::Vec2 quit() const { return {home.bar_rect.min.x + 14 + 15, home.bar_rect.center().y}; }
  ui::Vec2 tile(int i) const { return start_tile(home, i); }

  screens::Home home;
  screens::Clock::time_point clock = screens::Clock::time_point(std::chrono::hours(1000));
  std::vector<std::filesystem::path> recent;
  base::Prefs prefs = base::default_prefs();
  base::State update_state;
  screens::TextureSink textures;
  recorder::DiscoverDevices discover = [](auto, vl::Sender<recorder::DiscoveryMsg> out) { out.send({}); };
  std::optional<std::filesystem::path> server;
  screens::PreviewWrites previews{[](const std::filesystem::path&) { return false; }, {}};
  std::function<std::optional<panels::MicMeter>(const std::string&)> open_monitor =
      [](const std::string&) { return std::nullopt; };
  std::optional<screens::StartAction> action;
  ui::HeadlessRunner runner;
};

}  // namespace vorelle::testing
