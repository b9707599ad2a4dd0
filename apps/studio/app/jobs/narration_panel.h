#pragma once
// The narration slot: the one job of the narration channel (a voice preview, the stock voice
// model download, or a batch of scripts read into takes), what the panel keeps while it runs,
// the script being written and the voice preview stream. The editor polls it once a frame.

#include "vl_core/channel.h"
#include "vl_platform/audio.h"
#include "vl_services/narration_jobs.h"
#include "vl_transcribe/download.h"
#include "vl_tts/speech.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vorelle::jobs::narration {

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

enum class NarrationJobKind : std::uint8_t { ModelDownload = 0, Preview = 1, Reading = 2 };

struct NarrationJob {
  explicit NarrationJob(vl::Receiver<NarrationMsg> rx, NarrationJobKind k = NarrationJobKind::Reading, std::size_t n = 0)
      : receiver(std::move(rx)), kind(k), takes(n) {}
  vl::Receiver<NarrationMsg> receiver;
  std::stop_source cancel;  // the job's stop request, which the progress row's Cancel makes
  NarrationJobKind kind = NarrationJobKind::Reading;
  std::size_t takes = 0;  // of a reading job
};

struct NarrationState {
  std::optional<NarrationJob> job;  // present while the job runs: the slot's lock
  std::unique_ptr<vl_platform::audio::Stream> preview_stream;
  std::shared_ptr<std::atomic<bool>> preview_done = std::make_shared<std::atomic<bool>>(false);
  std::string script;                              // what the panel's script field holds
  std::optional<std::string> error;                // the last failure; cleared when a job starts
  std::optional<std::string> reading_take_id;      // the one take a reading job reads again
  std::optional<vl_transcribe::DownloadProgress> progress;  // the running job's last report
  bool elevenlabs = false;  // every take of the running reading job is read through the backend

  bool running() const { return job.has_value(); }
  // A preview stream that has not played its last sample yet.
  bool previewing() const { return preview_stream != nullptr && !preview_done->load(); }
};

// Starts a worker for the requests in the package; dropped when the list is empty or a job
// runs.
void start_reading(NarrationState& state, const std::filesystem::path& package, std::vector<NarrationRequest> requests);
// The preview line of a voice; dropped while a job runs.
void start_preview(NarrationState& state, std::string voice, std::optional<std::string> language, double speed);
// The stock voice model's download; dropped while a job runs.
void start_model_download(NarrationState& state);
void stop_preview(NarrationState& state);

// Drains the job and drops a preview that finished; returns the takes of a reading job that
// ended. A job whose channel closes without its final message ends all the same; a cancelled
// one ends without an error.
// A preview plays on `output`'s default device (the process's default host when null).
std::vector<NarrationTake> poll(NarrationState& state, vl_platform::audio::Host* output = nullptr);

}  // namespace vorelle::jobs::narration
