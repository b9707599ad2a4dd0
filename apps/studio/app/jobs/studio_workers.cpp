/*
 * Runs one blocking voice service call per worker and sends its result as the thread's single
 * message.
 */
#include "app/jobs/studio_workers.h"

#include "vl_services/studio_voice.h"

namespace vorelle::jobs {
namespace {

// A default StudioOutcome stands for success; a failure carries the error text.
void finish(const vl::Sender<StudioOutcome>& sender, const vl::Result<void, std::string>& done) {
  (void)sender.send(done ? StudioOutcome{} : StudioOutcome{done.error()});
}

}  // namespace

void studio_create_worker(std::string voice_id, vl::Sender<StudioOutcome> sender) {
  finish(sender, vl_services::my_voice::make_studio_voice(voice_id));
}

void studio_delete_worker(vl::Sender<StudioOutcome> sender) {
  finish(sender, vl_services::my_voice::delete_studio_voice());
}

}  // namespace vorelle::jobs
