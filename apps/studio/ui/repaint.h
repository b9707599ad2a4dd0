#pragma once
// Repaint on demand. The runner paints only when something asks for a frame: input, the frame
// itself (at once or after a delay), or a worker thread. Workers hold a shared RepaintSignal;
// its request wakes the runner's wait through the waker (glfwPostEmptyEvent in the real
// runner), from any thread.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vorelle::ui {

using Clock = std::chrono::steady_clock;

class RepaintSignal {
 public:
  explicit RepaintSignal(std::function<void()> waker = {}) : waker_(std::move(waker)) {}

  // Any thread: the next frame is wanted now.
  void request();
  // Any thread: a frame is wanted after `delay` (the earliest of all requests wins).
  void request_after(Clock::duration delay);

  // Runner: takes and clears the request; the deadline of the next wanted frame, if any
  // (a past deadline for an immediate request).
  std::optional<Clock::time_point> take_deadline();

 private:
  std::function<void()> waker_;
  std::mutex mutex_;
  std::optional<Clock::time_point> deadline_;
};

// The process-wide slot for the interface's repaint signal: the first store wins, so a
// background worker started anywhere can ask for a frame without being handed the context.
void store_global_repaint(std::shared_ptr<RepaintSignal> signal);
// Asks for a frame when a signal was stored; does nothing otherwise.
void request_global_repaint();
// The same for a frame after `delay`.
void request_global_repaint_after(Clock::duration delay);

}  // namespace vorelle::ui
