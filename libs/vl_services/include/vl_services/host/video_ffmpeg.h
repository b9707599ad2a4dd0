#pragma once
// The ffmpeg run that reads the project's screen video for the agent: stills and motion.

#include "vl_core/result.h"
#include "vl_platform/child_process.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vl_services::host {

// The located ffmpeg with its base arguments (no banner, no standard input, errors only), or
// the text of why it could not be located.
vl::Result<vl_platform::Command, std::string> ffmpeg_command();

// "-i" and the video; a playlist (the recorder's ".m3u8") first allows every segment extension,
// since ffmpeg otherwise refuses its ".m4s" fragments.
std::vector<std::string> video_input_args(const std::filesystem::path& video);

}  // namespace vl_services::host
