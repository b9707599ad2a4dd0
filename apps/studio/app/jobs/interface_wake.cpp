#include "app/jobs/interface_wake.h"

#include "ui/repaint.h"

#include <mutex>

namespace vorelle::jobs {

void wake_interface() {
  using Clock = std::chrono::steady_clock;
  // Never destroyed: a detached worker may end while the process exits.
  static auto* mutex = new std::mutex;
  static Clock::time_point next_free{};
  const Clock::time_point now = Clock::now();
  Clock::duration wait{};
  {
    std::lock_guard lock(*mutex);
    if (now < next_free) wait = next_free - now;
    else next_free = now + kWakeGap;
  }
  ui::request_global_repaint_after(wait);
}

}  // namespace vorelle::jobs
