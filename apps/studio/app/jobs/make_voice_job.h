#pragma once
// The job that makes the user's own voice, as the My voice form starts it: the library's voice
// maker with its stages, the voice model's download and the preview reading reported to the
// panel.

#include "app/jobs/my_voice_messages.h"
#include "vl_core/channel.h"
#include "vl_core/result.h"
#include "vl_services/make_voice.h"

#include <string>

namespace vorelle::jobs {

using vl_services::my_voice::MakeVoiceRequest;

// The id of the voice made, or the text to show.
vl::Result<std::string, std::string> make_voice_job(const MakeVoiceRequest& request, const vl::Sender<MyVoiceMsg>& sender);
// The worker body: the job, then its Outcome (the id, or the failure).
void make_voice_worker(MakeVoiceRequest request, vl::Sender<MyVoiceMsg> sender);

}  // namespace vorelle::jobs
