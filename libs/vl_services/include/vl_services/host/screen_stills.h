#pragma once
// JPEG stills of the screen video at given times, 768 pixels wide, for the model to look at.

#include "vl_core/result.h"
#include "vl_session/later_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vl_services::host {

// ffmpeg's arguments after its base ones for the still at `time_ms`: the seek in seconds with
// three decimals, before the input so that ffmpeg seeks instead of decoding up to it.
std::vector<std::string> still_args(const std::filesystem::path& video, double time_ms);

// One JPEG per time of the recording, in order, each from the session's file that shows it
// (`video` first, then the later files from their starts); an empty list gives an empty list.
// The first time that gives no picture ends the call with its text and no stills: "no frame at
// {} s" (the recording's seconds, one decimal) for a time past the end of its file or an
// unreadable video, "could not read the video: {}" when ffmpeg cannot be started.
vl::Result<std::vector<std::string>, std::string> screen_stills(
    const std::filesystem::path& video, const std::vector<vl_session::source::LaterFile>& later,
    const std::vector<double>& times_ms);

}  // namespace vl_services::host
