#pragma once
// The bodies of the studio version's worker threads: making it from one recorded voice, and
// removing it at the backend. Each sends its one outcome and ends; a closed channel drops it.

#include "app/jobs/my_voice_messages.h"
#include "vl_core/channel.h"

#include <string>

namespace vorelle::jobs {

void studio_create_worker(std::string voice_id, vl::Sender<StudioOutcome> sender);
void studio_delete_worker(vl::Sender<StudioOutcome> sender);

}  // namespace vorelle::jobs
