/*
 * Keeps the earliest wanted frame time under a mutex and calls the waker when that time is set or
 * moves earlier; a process-wide slot lets code without the signal reach it.
 */
#include "ui/repaint.h"

namespace vorelle::ui {

void RepaintSignal::request() { request_after(Clock::duration::zero()); }

void RepaintSignal::request_after(Clock::duration delay) {
  const Clock::time_point at = Clock::now() + delay;
  {
    std::lock_guard lock(mutex_);
    // With a frame due in 50 ms, a request for 80 ms ends here without a wake; one for 10 ms
    // replaces it.
    if (deadline_ && *deadline_ <= at) return;
    deadline_ = at;
  }
  // Runs with the mutex released, so a waker that calls back into this signal cannot deadlock.
  if (waker_) waker_();
}

std::optional<Clock::time_point> RepaintSignal::take_deadline() {
  std::lock_guard lock(mutex_);
  return std::exchange(deadline_, std::nullopt);
}

namespace {
struct GlobalSlot {
  std::mutex mutex;
  std::shared_ptr<RepaintSignal> signal;
};
// Never destroyed: a detached worker may still ask for a frame while the process exits.
GlobalSlot& global_slot() {
  static GlobalSlot* slot = new GlobalSlot;
  return *slot;
}
}  // namespace

void store_global_repaint(std::shared_ptr<RepaintSignal> signal) {
  GlobalSlot& slot = global_slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.signal) slot.signal = std::move(signal);
}

void request_global_repaint() { request_global_repaint_after(Clock::duration::zero()); }

void request_global_repaint_after(Clock::duration delay) {
  GlobalSlot& slot = global_slot();
  std::shared_ptr<RepaintSignal> s;
  {
    std::lock_guard lock(slot.mutex);
    s = slot.signal;
  }
  if (s) s->request_after(delay);
}

}  // namespace vorelle::ui
