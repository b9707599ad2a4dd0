#pragma once
// The import step's branches that make a new project from a video: a video file is converted
// by ffmpeg into a new recording folder ("Import <stem> <time>" in the recordings folder),
// described as a finished recording and made into a package; a Loom link is downloaded first.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "vl_import/import_job.h"
#include "vl_import/import_places.h"
#include "vl_core/result.h"

namespace vl_import {

// What done counts while a video converts: ms of output for a video file; for a Loom video the
// second half of 0..1000 (the download was the first).
struct ConversionProgress {
  static constexpr std::uint64_t kDownloadShare = 500;
  bool after_download = false;
  std::uint64_t done_at(double ms, double duration_ms) const;
};

// The conversion of a video file into a new project's folder; the recording folder is removed
// when the conversion fails and left in the recordings folder when only the package fails.
vl::Result<std::filesystem::path, JobError> convert_into_project(const std::filesystem::path& video,
                                                                 OpenProgress& progress, const ImportPlaces& places,
                                                                 const ConversionProgress& map);

// total: the video's length in ms (at least 1); done: ms of output converted so far.
vl::Result<std::filesystem::path, JobError> import_video_file(const std::filesystem::path& video,
                                                              OpenProgress& progress, const ImportPlaces& places);

// The local time in folder names: "2024-05-06 14.03.09".
std::string folder_time_text(std::chrono::system_clock::time_point at);

// "Import <stem> <local time as %Y-%m-%d %H.%M.%S>": the stem with invalid bytes replaced, or
// "Video" for a path without a file name.
std::string import_folder_name(const std::filesystem::path& video, std::chrono::system_clock::time_point at);

}  // namespace vl_import
