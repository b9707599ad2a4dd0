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
#include <vector>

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
  // Ends `capture` at `stop` (on the device layer's clock) and finishes it into `folder` on a
  // worker, which asks for a frame once the outcome waits.
  static EndingTake start(MicCapture capture, std::filesystem::path folder,
                          Instant stop = std::chrono::steady_clock::now());

  // The outcome once it is ready, else nothing; given once.
  std::optional<EndedTake> poll();
  // Waits for the outcome (leaving the editor must not lose a take).
  EndedTake wait();

 private:
  explicit EndingTake(vl::Receiver<EndedTake> receiver) : job_(std::move(receiver)) {}
  jobs::Job<EndedTake> job_;
};

// Hands each finished take of `takes` to `take`, oldest first, and forgets it; with `wait`,
// waits for those still finishing.
void take_ended(std::vector<EndingTake>& takes, bool wait, const std::function<void(EndedTake)>& take);

}  // namespace vorelle::panels
