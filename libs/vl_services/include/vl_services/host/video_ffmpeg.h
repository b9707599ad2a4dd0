#pragma once
// The ffmpeg run that reads the project's screen video for the agent: stills and motion.

#include "vl_core/result.h"
#include "vl_platform/child_process.h"

#include <string>

namespace vl_services::host {

// The located ffmpeg with its base arguments (no banner, no standard input, errors only), or
// the text of why it could not be located.
vl::Result<vl_platform::Command, std::string> ffmpeg_command();

}  // namespace vl_services::host
