#pragma once
// Headless frames for the widget kit: one borderless window filling the screen whose body a
// test supplies, run with injected input and, where a test needs it, a chosen frame time.

#include "ui/headless.h"
#include "ui/runner.h"

#include <imgui.h>

#include <functional>
#include <vector>

namespace vorelle::testing {

class KitFrames : public ui::AppHooks {
 public:
  explicit KitFrames(ui::Vec2 size = {600, 400}) : runner_(size), size_(size) {}

  std::function<void(ui::Context&)> body;

  void update(ui::Context& ctx) override {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(size_.x, size_.y));
    ImGui::Begin("kit", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
    if (body) body(ctx);
    ImGui::End();
  }

  void frame(std::vector<ui::InputEvent> events = {}) { runner_.frame(*this, std::move(events)); }
  // A frame `seconds` after the previous one.
  void frame_after(float seconds, std::vector<ui::InputEvent> events = {}) {
    ui::RawInput input;
    input.screen_size = size_;
    input.events = std::move(events);
    ui::run_frame(runner_.context(), *this, std::move(input), seconds);
  }

  // The pointer arrives and settles, then the primary button goes down and up.
  void click(ui::Vec2 at) {
    frame({ui::ev::PointerMoved{at}});
    frame({ui::ev::PointerMoved{at}});
    frame({ui::ev::Button{0, true}});
    frame({ui::ev::Button{0, false}});
  }

  ui::Context& context() { return runner_.context(); }
  ui::HeadlessRunner& runner() { return runner_; }

 private:
  ui::HeadlessRunner runner_;
  ui::Vec2 size_;
};

}  // namespace vorelle::testing
