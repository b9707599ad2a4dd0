#pragma once
// The export job: the body of the export's worker thread. It renders the project package into
// one video file, writes the chapters and details files beside it, and says everything it has
// to say over its channel, ending with exactly one Done. The channel closes when the job has
// ended: its senders go with it.

#include "vl_core/channel.h"
#include "vl_engine/video_details.h"
#include "vl_export/export_messages.h"
#include "vl_export/export_settings.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>

namespace vl_export {

struct ExportJob {
  std::filesystem::path out_path;  // an existing file is replaced only by a finished export
  ExportSettings settings;
  vl::Channel<ExportMsg>::Sender tx;
  // Fed by the export-details thread; none: the program writes the details at once.
  std::optional<vl::Channel<vl_engine::VideoDetails>::Receiver> details_rx;
  std::filesystem::path package;
  // What the program writes the details from when the agent's do not come; none: gathered
  // from the job's own session (the command-line export).
  std::optional<vl_engine::DetailsInput> details_input;
  std::stop_token cancel;
  // How long the details may take after the encoder finished.
  std::chrono::milliseconds details_wait = std::chrono::seconds(60);
};

void export_job(ExportJob job);

}  // namespace vl_export
