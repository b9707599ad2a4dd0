#include "ui/frame_waiter.h"

#include <chrono>

namespace vorelle::ui {

bool FrameWaiter::due() {
  if (auto d = signal_.take_deadline(); d && (!next_ || *d < *next_)) next_ = d;
  if (input_) return true;
  return next_ && *next_ <= Clock::now();
}

void FrameWaiter::wait_for_frame() {
  fns_.poll();
  while (!due()) {
    if (next_) {
      const std::chrono::duration<double> left = *next_ - Clock::now();
      fns_.wait_timeout(left.count() > 0 ? left.count() : 0.0);
    } else {
      fns_.wait();
    }
  }
  input_ = false;
  if (next_ && *next_ <= Clock::now()) next_.reset();
}

}  // namespace vorelle::ui
