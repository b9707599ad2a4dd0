#pragma once
// A recording's finish on a thread of its own: the recorders end, the folder is written and the
// project made while the controls bar draws and says how far it has come. On a busy machine the
// finish takes many seconds, and a bar that stood still through them looked like a hang.

#include "app/screens/recorder/recording_screen.h"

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

class FinishWork {
 public:
  using Tell = std::function<void(FinishProgress)>;
  // Starts `run` on a thread of its own; it tells its steps through the function it is given,
  // and what it returns is the recording screen's outcome.
  explicit FinishWork(std::function<ControlsOutcome(const Tell&)> run);
  ~FinishWork();  // waits for the finish: what it writes must not be cut off
  FinishWork(const FinishWork&) = delete;
  FinishWork& operator=(const FinishWork&) = delete;

  FinishProgress progress() const;
  // The outcome once the finish is over, handed out once.
  std::optional<ControlsOutcome> take();
  // Waits for the end and takes the outcome (Continue when it was taken already).
  ControlsOutcome wait();

 private:
  mutable std::mutex mutex_;
  FinishProgress progress_;
  std::optional<ControlsOutcome> outcome_;
  bool taken_ = false;
  std::thread thread_;
};

}  // namespace vorelle::recorder
