#pragma once
// A runner without a window system, for frame tests: a recording window, the toolkit's own
// font, and frames driven by injected input.

#include "ui/runner.h"

namespace vorelle::ui {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(Vec2 size = {1200, 82});
  ~HeadlessRunner();

  Context& context() { return *ctx_; }
  RecordingWindow& window() { return window_; }
  const std::shared_ptr<RepaintSignal>& signal() const { return signal_; }

  // One frame with these events, `delta_seconds` after the one before; true when the window is
  // to close after it.
  bool frame(AppHooks& app, std::vector<InputEvent> events = {}, std::vector<std::string> dropped = {},
             float delta_seconds = 1.0f / 60.0f);

 private:
  RecordingWindow window_;
  std::shared_ptr<RepaintSignal> signal_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace vorelle::ui
