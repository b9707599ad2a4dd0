#pragma once
// The bodies of the narration channel's worker threads: a voice preview and a batch of
// scripts read into takes. Each sends its model downloads' Progress and then one final message.

#include "app/jobs/narration_panel.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorelle::jobs {

struct PreviewRequest {
  vl::Sender<jobs::narration::NarrationMsg> sender;
  std::string voice;
  std::optional<std::string> language;  // for catalogue voices only
  double speed = 1.0;                   // the user's own voice reads at its own pace
  std::stop_token cancel;
};
// Ends with Preview or Failed.
void preview_worker(PreviewRequest request);

struct ReadRequest {
  vl::Sender<jobs::narration::NarrationMsg> sender;
  std::vector<jobs::narration::NarrationRequest> requests;
  std::filesystem::path folder;  // the open project's package
  std::stop_token cancel;
};
// Ends with Takes (every request read, in order) or Failed.
void read_worker(ReadRequest request);

}  // namespace vorelle::jobs
