#include "app/editor/panels/meter_wake.h"

#include "app/editor/panels/mic_meter.h"

#include <algorithm>
#include <utility>

namespace vorelle::panels {

void MeterWake::level_moved(float level) {
  const int step = meter_step(level);
  std::shared_ptr<ui::RepaintSignal> wake;
  Clock::duration wait{};
  {
    std::lock_guard lock(mutex_);
    if (step == drawn_ || !wake_) return;
    wake = std::exchange(wake_, nullptr);  // one frame asked per move: the frame that draws asks again
    wait = std::max(next_move_ - Clock::now(), Clock::duration::zero());
  }
  wake->request_after(wait);
}

int MeterWake::step_to_draw(float level, std::shared_ptr<ui::RepaintSignal> wake) {
  const int step = meter_step(level);
  const Clock::time_point now = Clock::now();
  int drawn = 0;
  Clock::time_point next_move;
  {
    std::lock_guard lock(mutex_);
    if (step != drawn_ && now >= next_move_) {
      drawn_ = step;
      next_move_ = now + kMeterPace;
    }
    drawn = drawn_;
    next_move = next_move_;
    wake_ = step == drawn_ ? std::move(wake) : nullptr;
  }
  // A move too soon after the last one is drawn once its pace is up, even if no block follows.
  if (step != drawn && wake) wake->request_after(next_move - now);
  return drawn;
}

int MeterWake::drawn() const {
  std::lock_guard lock(mutex_);
  return drawn_;
}

}  // namespace vorelle::panels
