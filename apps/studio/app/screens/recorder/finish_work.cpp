/*
 * Runs the finish of a recording on its own thread while the interface asks for the bar's text and
 * the outcome. The worker's callback stores progress, and its end stores the outcome, both under
 * mutex_ and each followed by a wake of the interface.
 */
#include "app/screens/recorder/finish_work.h"

#include "app/jobs/interface_wake.h"
#include "app/screens/recorder/controls_rules.h"

#include <unistd.h>

namespace vorelle::recorder {

std::string finish_progress_text(const FinishProgress& p) {
  if (p.step == 0) return "Finishing\u2026";
  return "Finishing the recording: " + p.what + " (" + std::to_string(p.step) + " of " + std::to_string(p.steps) + ")";
}

std::string disk_wait_text(std::uint64_t seconds) {
  return "Waiting for the disk: the recording ended at " + controls::timer_text(seconds);
}

FinishWork::FinishWork(std::function<ControlsOutcome(const Tell&)> run, std::uint64_t ended_at_s) : ended_at_s_(ended_at_s) {
  thread_ = std::thread([this, run = std::move(run)] {
    tid_ = ::gettid();
    ControlsOutcome out = run([this](FinishProgress p) {
      {
        std::lock_guard lock(mutex_);
        progress_ = std::move(p);
      }
      // The wake comes after the lock is released, so the woken interface need not wait for it.
      jobs::wake_interface();
    });
    {
      std::lock_guard lock(mutex_);
      outcome_ = std::move(out);
    }
    jobs::wake_interface();
  });
}

FinishWork::~FinishWork() {
  // The thread uses this object's members, so destruction blocks until the run has returned.
  if (thread_.joinable()) thread_.join();
}

FinishProgress FinishWork::progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

std::string FinishWork::bar_text() {
  const pid_t tid = tid_;
  // A thread id of 0 skips the disk check.
  if (tid != 0 && disk_wait_.waiting(tid, DiskWaitWatch::Clock::now())) return disk_wait_text(ended_at_s_);
  return finish_progress_text(progress());
}

std::optional<ControlsOutcome> FinishWork::take() {
  std::lock_guard lock(mutex_);
  if (!outcome_ || taken_) return std::nullopt;
  // The outcome is moved out, so it is handed over once; later calls get nothing.
  taken_ = true;
  return std::move(*outcome_);
}

ControlsOutcome FinishWork::wait() {
  if (thread_.joinable()) thread_.join();
  return take().value_or(outcome::Continue{});
}

}  // namespace vorelle::recorder
