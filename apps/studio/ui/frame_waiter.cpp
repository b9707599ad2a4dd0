/*
 * Sleeps until input or the earliest requested deadline, waking for the watch's looks in between.
 * Each wake-up checks due() again, so a wait that ends early only loops.
 */
#include "ui/frame_waiter.h"

#include <chrono>

namespace vorelle::ui {

bool FrameWaiter::due() {
  if (auto d = signal_.take_deadline(); d && (!next_ || *d < *next_)) next_ = d;
  if (input_) return true;
  return next_ && *next_ <= Clock::now();
}

std::optional<Clock::time_point> FrameWaiter::wake_at() {
  if (!watch_.look) return next_;
  // The first look comes one period after the first wait, not at once.
  if (!next_look_) next_look_ = Clock::now() + watch_.every;
  return next_ && *next_ < *next_look_ ? next_ : next_look_;
}

void FrameWaiter::look_when_due() {
  if (!watch_.look || !next_look_ || Clock::now() < *next_look_) return;
  watch_.look();
  next_look_ = Clock::now() + watch_.every;
}

void FrameWaiter::wait_for_frame() {
  fns_.poll();
  while (!due()) {
    if (const auto wake = wake_at()) {
      const std::chrono::duration<double> left = *wake - Clock::now();
      fns_.wait_timeout(left.count() > 0 ? left.count() : 0.0);
    } else {
      fns_.wait();
    }
    look_when_due();
  }
  input_ = false;
  // A deadline still ahead outlives a frame that input brought.
  if (next_ && *next_ <= Clock::now()) next_.reset();
}

}  // namespace vorelle::ui
