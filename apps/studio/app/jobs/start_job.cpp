/*
 * Moves the transcription slot through waiting for a save, running and cancelled. start_after_save
 * parks the package, start_when_saved hands it to start_job once the save is done, and start_job
 * gives the worker the sending end of a channel whose receiver marks the slot as running.
 */
#include "app/jobs/start_job.h"

#include "app/jobs/interface_wake.h"
#include "vl_core/unicode.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace vorelle::jobs {

std::optional<std::string> job_language(std::string_view typed) {
  std::string out = vl::unicode::to_lower(vl::unicode::trim(typed));
  if (out.empty()) return std::nullopt;
  return out;
}

void start_job(TranscribeJob& job, std::filesystem::path package) {
  if (job.running()) return;
  vl_transcribe::TranscribeOptions options;
  options.language = job_language(job.language);
  std::stop_source cancel;
  auto [tx, rx] = jobs::job_channel<vl_transcribe::TranscribeMsg>();
  try {
    // Nothing joins the worker: it owns its inputs and ends after its last message.
    std::thread(&vl_transcribe::worker, std::move(package), job.model, std::move(options), cancel.get_token(),
                std::move(tx), job.services)
        .detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "failed to spawn the transcription thread\n");
    std::abort();
  }
  job.receiver.emplace(std::move(rx));
  job.cancel = std::move(cancel);
  job.progress.reset();
  job.result.reset();
}

void start_after_save(TranscribeJob& job, std::filesystem::path package) {
  if (job.running()) return;
  job.after_save = std::move(package);
  job.progress.reset();
  job.result.reset();
}

bool start_when_saved(TranscribeJob& job, bool save_pending) {
  if (!job.after_save) return false;
  if (save_pending) return true;
  // The exchange must empty after_save before start_job looks: running() counts a parked package,
  // so start_job would otherwise return without starting.
  start_job(job, *std::exchange(job.after_save, std::nullopt));
  return false;
}

void cancel_job(TranscribeJob& job) {
  if (job.cancel) job.cancel->request_stop();
  // No worker exists yet to report the cancellation, so the result is set here.
  if (std::exchange(job.after_save, std::nullopt)) job.result = JobOutcome{std::string("cancelled")};
}

}  // namespace vorelle::jobs
