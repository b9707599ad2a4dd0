#pragma once
// When a level meter needs a frame. The loop draws only when asked, and a meter left alone
// draws the same picture until its level moves by a step it shows; so the level stream's
// callback asks for a frame only once the level's step differs from the one drawn last, and no
// sooner than kMeterPace after the last step drawn: a silent microphone at rest costs no
// frames, a speaking one a frame for each step it moves, at most one each pace.

#include "ui/repaint.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace vorelle::panels {

inline constexpr auto kMeterPace = std::chrono::milliseconds(50);

class MeterWake {
 public:
  // Audio thread, after each block: the level now.
  void level_moved(float level);
  // Interface thread, in each frame that draws the meter: the step to draw for the level now,
  // which moves to the level's step once kMeterPace has passed since it last moved. `wake` is
  // the loop's repaint signal, asked for the frame that draws the next step.
  int step_to_draw(float level, std::shared_ptr<ui::RepaintSignal> wake);
  int drawn() const;  // the step drawn last

 private:
  using Clock = std::chrono::steady_clock;
  mutable std::mutex mutex_;
  int drawn_ = 0;
  Clock::time_point next_move_{};  // the earliest the drawn step may move again
  std::shared_ptr<ui::RepaintSignal> wake_;  // none once asked, until a frame draws
};

}  // namespace vorelle::panels
