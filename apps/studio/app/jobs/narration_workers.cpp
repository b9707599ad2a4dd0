/*
 * Both workers follow one path: progress goes out through a relay while the library call runs,
 * then its result or its error text becomes the final message. The job's stop token reaches the
 * library as an atomic flag.
 */
#include "app/jobs/narration_workers.h"

#include "app/jobs/model_downloads.h"
#include "app/jobs/stop_flag.h"
#include "vl_services/narration_jobs.h"

namespace vorelle::jobs {
namespace {

// The final message; the interface may have gone, which drops it.
void finish(const vl::Sender<jobs::narration::NarrationMsg>& sender, jobs::narration::NarrationMsg message) {
  (void)sender.send(std::move(message));
}

}  // namespace

void preview_worker(PreviewRequest r) {
  // The relay copies the sender and leaves r.sender for the final message. Relay and flag are lent
  // by reference, so both must live until the library call returns.
  jobs::ProgressRelay relay{{}, r.sender};
  const jobs::StopFlag cancelled(r.cancel);
  auto speech =
      vl_services::narration::preview_voice(r.voice, r.language, r.speed, cancelled.flag(), jobs::relayed(relay));
  if (speech) finish(r.sender, jobs::narration::msg::Preview{std::move(*speech)});
  else finish(r.sender, jobs::narration::msg::Failed{std::move(speech.error())});
}

void read_worker(ReadRequest r) {
  jobs::ProgressRelay relay{{}, r.sender};
  const jobs::StopFlag cancelled(r.cancel);
  auto takes = vl_services::narration::read_batch(r.requests, r.folder, cancelled.flag(), jobs::relayed(relay));
  if (takes) finish(r.sender, jobs::narration::msg::Takes{std::move(*takes)});
  else finish(r.sender, jobs::narration::msg::Failed{std::move(takes.error())});
}

}  // namespace vorelle::jobs
