#pragma once
// Taking an appended video that no slice uses any more out of a project's recording again: the
// recording is cut back to where its trailing unused appended parts begin. Runs on a loader
// job's worker thread; it only logs, so the project opens all the same.

#include "vl_core/log.h"
#include "vl_core/result.h"
#include "vl_recording/error.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorelle::projects {

// Cuts the recording folder's media and metadata to the first `keep_ms` milliseconds.
using ShortenRecording =
    std::function<vl::Result<void, vl_recording::RecordingError>(const std::filesystem::path& recording_folder, double keep_ms)>;

struct CleanupLine {
  vl::log::Level level = vl::log::Level::Info;
  std::string text;
};

// Loads the package folder and, when its recording ends in appended parts no slice uses,
// shortens the recording to their start and logs one line (target "vorelle::app"), which it
// also returns. A folder that does not load, or has nothing to take out, is left alone and
// logs nothing.
std::optional<CleanupLine> take_out_unused_appended_video(const std::filesystem::path& package,
                                                          const ShortenRecording& shorten);

}  // namespace vorelle::projects
