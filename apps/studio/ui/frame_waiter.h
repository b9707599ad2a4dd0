#pragma once
// Decides when the runner paints: at once after input, when a repaint deadline has come, and
// otherwise it sleeps in the window system's wait until an event or a worker's wake-up. While it
// waits, a watch may look at what changes without input (a file on disk, say) at a steady pace;
// the look draws nothing and asks for a frame through the signal when it finds a change.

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
  struct Watch {
    Clock::duration every{};
    std::function<void()> look;  // none: the waiter sleeps until an event or a request
  };
  FrameWaiter(RepaintSignal& signal, WaitFns fns, Watch watch)
      : signal_(signal), fns_(std::move(fns)), watch_(std::move(watch)) {}
  FrameWaiter(RepaintSignal& signal, WaitFns fns) : FrameWaiter(signal, std::move(fns), Watch{}) {}

  // Input arrived (the event callbacks call this).
  void note_input() { input_ = true; }
  // Blocks until a frame is wanted; events are handled and the watch looks on the way.
  void wait_for_frame();

 private:
  bool due();
  // The earlier of the next wanted frame and the watch's next look.
  std::optional<Clock::time_point> wake_at();
  void look_when_due();
  RepaintSignal& signal_;
  WaitFns fns_;
  Watch watch_;
  std::optional<Clock::time_point> next_;
  std::optional<Clock::time_point> next_look_;
  bool input_ = true;  // the first frame is always wanted
};

}  // namespace vorelle::ui
