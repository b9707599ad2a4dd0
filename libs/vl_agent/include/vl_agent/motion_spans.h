#pragma once
// Where the screen video is still, changes in a small area, or changes over a large area: ffmpeg
// decodes it to two small grey frames a second, frames one second apart are compared, and the
// comparisons are joined into spans of at least a second. Each video is measured once per
// process: the spans are kept for every later host of the run.

#include "vl_agent/host.h"
#include "vl_core/result.h"
#include "vl_session/later_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vl_services::host {

using MotionSpan = vl_agent::MotionSection;

inline constexpr std::uint32_t kAnalysisWidth = 640;

// The even height of a 640-pixel-wide frame of the video's aspect ratio, at least 2.
std::uint32_t analysis_height(std::uint32_t video_width, std::uint32_t video_height);

// The spans of the comparisons' levels in order (the k-th compares the frames at (k - 1) and
// (k + 1) half seconds), merged so that no span but possibly a lone one lasts under a second.
std::vector<MotionSpan> spans_of_levels(const std::vector<std::uint8_t>& levels);

// The spans of `video`, whose size (width and height, neither 0) gives the analysis frame's
// aspect ratio. A video measured before in this process is answered from memory without ffmpeg.
// Errors: ffmpeg's location text, "could not read the video: {}" when it cannot be started,
// "could not read the video" when fewer than three frames could be read.
vl::Result<std::vector<MotionSpan>, std::string> measure_motion(const std::filesystem::path& video,
                                                                std::uint32_t video_width,
                                                                std::uint32_t video_height);

// The spans of a recording whose sessions' files play one after another (`first`, then the later
// files from their starts): each file's spans on the recording's clock, cut where the next file
// begins, a span of the same level as the one before it joined to it. The first file that cannot
// be measured ends the call with its error.
vl::Result<std::vector<MotionSpan>, std::string> measure_recording_motion(
    const std::filesystem::path& first, const std::vector<vl_session::source::LaterFile>& later,
    std::uint32_t video_width, std::uint32_t video_height);

}  // namespace vl_services::host
