#include "app/jobs/start_job.h"

#include "app/jobs/interface_wake.h"
#include "vl_core/unicode.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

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

}  // namespace vorelle::jobs
