#pragma once
// Decides when the runner paints: at once after input, when a repaint deadline has come, and
// otherwise it sleeps in the window system's wait until an event or a worker's wake-up.

#include "ui/repaint.h"

#include <functional>
#include <optional>

namespace vorelle::ui {

class FrameWaiter {
 public:
  struct WaitFns {
    std::function<void()> wait;                 // until any event (glfwWaitEvents)
    std::function<void(double)> wait_timeout;   // at most this many seconds (glfwWaitEventsTimeout)
    std::function<void()> poll;                 // handle what is there (glfwPollEvents)
  };
  FrameWaiter(RepaintSignal& signal, WaitFns fns) : signal_(signal), fns_(std::move(fns)) {}

  // Input arrived (the event callbacks call this).
  void note_input() { input_ = true; }
  // Blocks until a frame is wanted; events are handled on the way.
  void wait_for_frame();

 private:
  bool due();
  RepaintSignal& signal_;
  WaitFns fns_;
  std::optional<Clock::time_point> next_;
  bool input_ = true;  // the first frame is always wanted
};

}  // namespace vorelle::ui
