#pragma once
// The native runner's loop over a headless runner: the toolkit's waiter on the runner's repaint
// signal, its watch calling the application's at the runner's pace, and its waits real sleeps
// (short ones, as the headless signal wakes nothing), so that a test counts the frames the loop
// draws while nobody touches the window.

#include "ui/frame_waiter.h"
#include "ui/headless.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace vorelle::support {

class FrameLoop {
 public:
  using Clock = ui::Clock;
  // `frame` draws one frame of the application (the runner's frame and what the test adds).
  FrameLoop(ui::HeadlessRunner& runner, ui::AppHooks& app, std::function<void()> frame)
      : frame_(std::move(frame)),
        waiter_(*runner.signal(), {[this] { sleep(Clock::duration::max()); }, [this](double s) { sleep(seconds(s)); }, [] {}},
                {ui::kWatchEvery, [&runner, &app] { app.watch(runner.context()); }}) {}

  // Runs the loop until a frame after which `done` holds, or for `cap`; the frames drawn, and
  // whether `done` came.
  struct Run {
    int frames = 0;
    bool done = false;
  };
  Run until(const std::function<bool()>& done, Clock::duration cap) {
    Run run;
    const Clock::time_point end = Clock::now() + cap;
    while (next_frame(end)) {
      frame_();
      ++run.frames;
      if (done()) {
        run.done = true;
        break;
      }
    }
    return run;
  }
  // Runs the loop until it has waited `quiet` without drawing, for at most `cap`; true when it
  // did.
  bool settles(Clock::duration quiet, Clock::duration cap) {
    const Clock::time_point end = Clock::now() + cap;
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (now + quiet > end) return false;
      if (!next_frame(now + quiet)) return true;
      frame_();
    }
  }

 private:
  static Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  }
  // Waits as the runner does until a frame is wanted (true) or `end` (false).
  bool next_frame(Clock::time_point end) {
    end_ = end;
    ended_ = false;
    waiter_.wait_for_frame();
    return !ended_;
  }
  // The waiter's wait, cut at the end of the run, where it lets the waiter go.
  void sleep(Clock::duration d) {
    const Clock::time_point now = Clock::now();
    if (now >= end_) {
      ended_ = true;
      waiter_.note_input();
      return;
    }
    std::this_thread::sleep_for(std::min({d, end_ - now, Clock::duration(std::chrono::milliseconds(10))}));
  }

  std::function<void()> frame_;
  ui::FrameWaiter waiter_;
  Clock::time_point end_{};
  bool ended_ = false;
};

}  // namespace vorelle::support
