/*
 * Runs one take's enhancement to its end on the calling thread, sending Progress along the way and
 * then exactly one Done or Error. Send results are ignored, so a receiver that has gone does not
 * stop the work.
 */
#include "app/jobs/enhance_worker.h"

#include "app/jobs/stop_flag.h"
#include "vl_core/log.h"
#include "vl_services/voice_enhance.h"

namespace vorelle::jobs {

void enhance_worker(EnhanceRequest r) {
  const auto progress = [&](std::uint64_t done, std::uint64_t total) {
    (void)r.sender.send(msg::Progress{static_cast<std::uint32_t>(done), static_cast<std::uint32_t>(total)});
  };
  const jobs::StopFlag cancelled(r.cancel);
  auto made = vl_services::narration::enhance_take({r.package, r.take_file, r.voice}, cancelled.flag(), progress);
  if (made) {
    (void)r.sender.send(msg::Done{std::move(r.voice_over_file), std::move(made->file_name), std::move(made->label)});
  } else {
    // A cancel is still sent as an Error, but it is not logged as a failure.
    if (made.error() != kCancelled) vl::log::warn("vorelle::enhance", "voice-over not enhanced: " + made.error());
    (void)r.sender.send(msg::Error{std::move(made.error())});
  }
}

}  // namespace vorelle::jobs
