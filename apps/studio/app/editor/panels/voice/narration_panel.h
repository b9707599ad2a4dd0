#pragma once
// The narration panel's state as the editor polls it: the one job of the narration channel (a
// voice preview, the stock voice model download, or a batch of scripts read into takes), the
// model download's progress, and the voice preview stream.

#include "vl_core/channel.h"
#include "vl_platform/audio.h"
#include "vl_services/narration_jobs.h"
#include "vl_transcribe/download.h"
#include "vl_tts/speech.h"

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::voice {

using vl_services::narration::NarrationRequest;
using vl_services::narration::NarrationTake;

namespace msg {
struct Progress { vl_transcribe::DownloadProgress progress; };  // of a model download
struct Failed { std::string text; };                           // "cancelled" after a cancel
struct Ready {};                                               // the stock voice model is in place
struct Preview { vl_tts::Speech speech; };
struct Takes { std::vector<NarrationTake> takes; };
}  // namespace msg
using NarrationMsg = std::variant<msg::Progress, msg::Failed, msg::Ready, msg::Preview, msg::Takes>;

inline constexpr std::string_view kCancelled = "cancelled";

struct NarrationPanel {
  std::optional<vl::Receiver<NarrationMsg>> job;  // present while the job runs
  std::optional<std::stop_source> cancel;         // the running job's stop request
  std::optional<vl_transcribe::DownloadProgress> progress;  // the running job's last report
  std::optional<std::string> error;               // the last job's failure
  std::unique_ptr<vl_platform::audio::Stream> preview;
  std::shared_ptr<std::atomic<bool>> preview_finished = std::make_shared<std::atomic<bool>>(false);

  bool running() const { return job.has_value(); }
  bool previewing() const { return preview != nullptr; }
};

// Drains the job and drops a preview that finished; returns the takes of a reading job that
// ended. A job whose channel closes without its final message ends all the same; a cancelled
// one ends without an error.
// A preview plays on `output`'s default device (the process's default host when null).
std::vector<NarrationTake> poll(NarrationPanel& panel, vl_platform::audio::Host* output = nullptr);

}  // namespace vorelle::voice
