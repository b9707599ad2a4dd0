#include "ui/repaint.h"

namespace vorelle::ui {

void RepaintSignal::request() { request_after(Clock::duration::zero()); }

void RepaintSignal::request_after(Clock::duration delay) {
  const Clock::time_point at = Clock::now() + delay;
  {
    std::lock_guard lock(mutex_);
    if (deadline_ && *deadline_ <= at) return;
    deadline_ = at;
  }
  if (waker_) waker_();
}

std::optional<Clock::time_point> RepaintSignal::take_deadline() {
  std::lock_guard lock(mutex_);
  return std::exchange(deadline_, std::nullopt);
}

namespace {
std::mutex global_mutex;
std::shared_ptr<RepaintSignal> global_signal;
}  // namespace

void store_global_repaint(std::shared_ptr<RepaintSignal> signal) {
  std::lock_guard lock(global_mutex);
  if (!global_signal) global_signal = std::move(signal);
}

void request_global_repaint() {
  std::shared_ptr<RepaintSignal> s;
  {
    std::lock_guard lock(global_mutex);
    s = global_signal;
  }
  if (s) s->request();
}

}  // namespace vorelle::ui
