#pragma once
// A stopped take finished off the interface thread: the samples up to the stop instant (a device
// may hand over its last block seconds late), the WAV file and its silence and clipping checks.
// The frame that stopped it goes on drawing; a later frame takes the outcome and adds the take.

#include "app/editor/panels/mic_capture.h"
#include "app/editor/panels/takes.h"
#include "app/jobs/job.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorelle::panels {

// What a finished take hands to the editor.
struct EndedTake {
  vl::Result<TakeOutcome, std::string> outcome = TakeOutcome{TooShort{}};
  std::string device_label;
  double start_source_ms = 0;
  std::filesystem::path folder;  // where the file went
};

class EndingTake {
 public:
  // Finishes `capture` as recorded up to `stop` (on the device layer's clock) into `folder`, the
  // file named after `stopped_at`; `ready` runs on the worker once the outcome waits (a repaint).
  static EndingTake start(MicCapture capture, Instant stop, std::chrono::system_clock::time_point stopped_at,
                          std::filesystem::path folder, std::function<void()> ready);

  // The outcome once it is ready, else nothing; given once.
  std::optional<EndedTake> poll();
  // Waits for the outcome (leaving the editor must not lose a take).
  EndedTake wait();

 private:
  explicit EndingTake(vl::Receiver<EndedTake> receiver) : job_(std::move(receiver)) {}
  jobs::Job<EndedTake> job_;
};

}  // namespace vorelle::panels
