#pragma once
// A recording's finish on a thread of its own: the recorders end, the folder is written and the
// project made while the controls bar draws and says how far it has come. On a busy machine the
// finish takes many seconds, and a bar that stood still through them looked like a hang.

#include "app/screens/recorder/disk_wait.h"
#include "app/screens/recorder/recording_screen.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vorelle::recorder {

// How far a finish has come: the step under way (1 for the first) of how many, and its name.
struct FinishProgress {
  int step = 0, steps = 0;
  std::string what;
  friend bool operator==(const FinishProgress&, const FinishProgress&) = default;
};

// The bar's words for it: "Finishing the recording: the screen (1 of 5)", or "Finishing…" before
// the first step is told.
std::string finish_progress_text(const FinishProgress& p);
// The bar's words while the finish waits on the disk, `seconds` the timer at the Stop: "Waiting
// for the disk: the recording ended at 0:10". The recording's tracks end at the Stop however
// long the disk holds the rest.
std::string disk_wait_text(std::uint64_t seconds);

class FinishWork {
 public:
  using Tell = std::function<void(FinishProgress)>;
  // Starts `run` on a thread of its own; it tells its steps through the function it is given,
  // and what it returns is the recording screen's outcome.
  // `ended_at_s`: the timer at the Stop.
  FinishWork(std::function<ControlsOutcome(const Tell&)> run, std::uint64_t ended_at_s);
  ~FinishWork();  // waits for the finish: what it writes must not be cut off
  FinishWork(const FinishWork&) = delete;
  FinishWork& operator=(const FinishWork&) = delete;

  FinishProgress progress() const;
  // What the bar says: the wait on the disk where the finish's thread or a recorder's ffmpeg
  // has waited on it for a while (disk_wait.h), else how far it has come.
  std::string bar_text();
  // The outcome once the finish is over, handed out once.
  std::optional<ControlsOutcome> take();
  // Waits for the end and takes the outcome (Continue when it was taken already).
  ControlsOutcome wait();

 private:
  mutable std::mutex mutex_;
  FinishProgress progress_;
  std::optional<ControlsOutcome> outcome_;
  bool taken_ = false;
  std::uint64_t ended_at_s_ = 0;
  std::atomic<pid_t> tid_{0};  // the finish's thread, once it runs
  DiskWaitWatch disk_wait_;
  std::thread thread_;
};

}  // namespace vorelle::recorder
