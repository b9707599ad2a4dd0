#pragma once
// The speech model sets as the voice jobs fetch them: the library's set downloads with their
// progress sent to the interface, and the narration panel's "Download voice model" job.

#include "app/jobs/my_voice_messages.h"
#include "app/jobs/narration_panel.h"
#include "vl_core/channel.h"
#include "vl_core/result.h"
#include "vl_transcribe/model_set.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace vorelle::jobs {

// The stock voices' set and the voice-clone set; both return the set's folder. `cancel` stops
// a running download with "cancelled".
vl::Result<std::filesystem::path, std::string> download_models(const std::atomic<bool>& cancel,
                                                               const vl_transcribe::SetProgress& progress);
vl::Result<std::filesystem::path, std::string> download_clone_models(const std::atomic<bool>& cancel,
                                                                     const vl_transcribe::SetProgress& progress);

// The second sender of a narration job, through which its model downloads report.
struct ProgressRelay {
  std::mutex mutex;
  vl::Sender<jobs::narration::NarrationMsg> sender;
};
// Sends the report as Progress; a closed channel is ignored and the download goes on.
void send_download_progress(ProgressRelay& relay, const vl_transcribe::DownloadProgress& progress);
// A progress function over the relay, for the set downloads.
vl_transcribe::SetProgress relayed(ProgressRelay& relay);

// The voice job's form: the voice-clone set's progress as Download messages of `sender`.
vl_transcribe::SetProgress my_voice_progress(vl::Sender<jobs::MyVoiceMsg> sender);

// The "Download voice model" job: Ready when the stock voices' set is complete, else Failed.
void kokoro_download_worker(vl::Sender<jobs::narration::NarrationMsg> sender, std::stop_token cancel);

}  // namespace vorelle::jobs
