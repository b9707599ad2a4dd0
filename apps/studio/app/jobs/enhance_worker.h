#pragma once
// The body of the voice clean-up's worker thread: the library's clean-up or re-voice of one
// take, its pieces reported as Progress and its end as Done or Error.

#include "app/jobs/enhance_job.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

namespace vorelle::jobs {

struct EnhanceRequest {
  vl::Sender<EnhanceMsg> sender;
  std::filesystem::path package;
  std::string take_file;        // in "voiceovers": the original recording, which is what is sent
  std::string voice_over_file;  // the file the voice-over plays now; Done names it as the old one
  std::optional<std::string> voice;  // none: clean up
  std::stop_token cancel;
};

void enhance_worker(EnhanceRequest request);

}  // namespace vorelle::jobs
