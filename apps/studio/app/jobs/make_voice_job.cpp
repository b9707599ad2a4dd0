/*
 * Runs the library's voice maker on a worker's thread, turning its callbacks into channel messages
 * while it works, and sends the result as the closing message.
 */
#include "app/jobs/make_voice_job.h"

#include "app/jobs/model_downloads.h"

namespace vorelle::jobs {

vl::Result<std::string, std::string> make_voice_job(const MakeVoiceRequest& request, const vl::Sender<MyVoiceMsg>& sender) {
  const auto send = [&](MyVoiceMsg m) {
    (void)sender.send(std::move(m));
  };
  // The stage and reading callbacks refer to locals of this call, so the events must not be used
  // after it returns.
  vl_services::my_voice::MakeVoiceEvents events;
  events.stage = [&](int stage) { send(msg::Stage{static_cast<std::uint8_t>(stage)}); };
  events.download = jobs::my_voice_progress(sender);
  events.reading = [&](float fraction) { send(msg::Fraction{fraction}); };
  return vl_services::my_voice::make_voice(request, events);
}

void make_voice_worker(MakeVoiceRequest request, vl::Sender<MyVoiceMsg> sender) {
  auto made = make_voice_job(request, sender);
  (void)sender.send(made ? msg::Outcome{false, std::move(*made)} : msg::Outcome{true, std::move(made.error())});
}

}  // namespace vorelle::jobs
