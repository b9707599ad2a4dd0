#pragma once
// The narration panel's state as the editor polls it: the job that reads a script into takes,
// and the voice preview stream.

#include "vl_core/channel.h"
#include "vl_platform/audio.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::narration {

// One finished take: its file, the script it reads, the voice, the voice-over it replaces
// (when an existing take was read again), its length and its start on the timeline.
struct NarrationTakeDone {
  std::string file_name;
  std::string text;
  std::string voice_id;
  std::optional<std::string> replaces;
  double duration_ms = 0;
  double start_ms = 0;
};

namespace msg {
struct Take { NarrationTakeDone take; };
struct Ended { std::optional<std::string> error; };
}  // namespace msg
using NarrationMsg = std::variant<msg::Take, msg::Ended>;

struct NarrationPanel {
  std::optional<vl::Receiver<NarrationMsg>> job;  // present while the job runs
  std::optional<std::string> error;               // the last job's failure
  std::unique_ptr<vl_platform::audio::Stream> preview;
  std::shared_ptr<std::atomic<bool>> preview_finished = std::make_shared<std::atomic<bool>>(false);

  bool running() const { return job.has_value(); }
  bool previewing() const { return preview != nullptr; }
};

// Drains the job and drops a preview that finished; returns the takes finished since the last
// call. A job whose channel closes without its end message ends all the same.
std::vector<NarrationTakeDone> poll(NarrationPanel& panel);

}  // namespace vorelle::narration
