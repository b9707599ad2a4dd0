/*
 * Connects the library's model downloads to the interface's channels. The progress functions built
 * here turn each report into a message, for the narration panel through a shared relay and for the
 * voice job through a sender of their own. The download worker runs one set with such a function
 * and sends its result last.
 */
#include "app/jobs/model_downloads.h"

#include "app/jobs/stop_flag.h"
#include "vl_services/model_sets.h"

namespace vorelle::jobs {

vl::Result<std::filesystem::path, std::string> download_models(const std::atomic<bool>& cancel,
                                                               const vl_transcribe::SetProgress& progress) {
  return vl_services::narration::download_kokoro_models(cancel, progress);
}

vl::Result<std::filesystem::path, std::string> download_clone_models(const std::atomic<bool>& cancel,
                                                                     const vl_transcribe::SetProgress& progress) {
  return vl_services::narration::download_clone_models(cancel, progress);
}

void send_download_progress(ProgressRelay& relay, const vl_transcribe::DownloadProgress& progress) {
  // Reports made on different threads take turns at the relay's one sender.
  std::lock_guard lock(relay.mutex);
  (void)relay.sender.send(jobs::narration::msg::Progress{progress});
}

// The function keeps only a reference, so the relay must outlive the download that uses it.
vl_transcribe::SetProgress relayed(ProgressRelay& relay) {
  return [&relay](const vl_transcribe::DownloadProgress& p) { send_download_progress(relay, p); };
}

vl_transcribe::SetProgress my_voice_progress(vl::Sender<jobs::MyVoiceMsg> sender) {
  return [sender = std::move(sender)](const vl_transcribe::DownloadProgress& p) {
    // The counts show while the total is known and not yet reached.
    const bool counting = p.total.has_value();
    // With a total of 100, 40 received is counting and not done, and 100 is both.
    const bool done = counting && p.done >= *p.total;
    (void)sender.send(jobs::msg::Download{p.done, p.total.value_or(0), counting, done});
  };
}

void kokoro_download_worker(vl::Sender<jobs::narration::NarrationMsg> sender, std::stop_token cancel) {
  // The relay gets a copy of the sender; the original sends the final message.
  ProgressRelay relay{{}, sender};
  const jobs::StopFlag cancelled(std::move(cancel));
  auto folder = download_models(cancelled.flag(), relayed(relay));
  if (folder) (void)sender.send(jobs::narration::msg::Ready{});
  else (void)sender.send(jobs::narration::msg::Failed{folder.error()});
}

}  // namespace vorelle::jobs
