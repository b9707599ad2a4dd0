#pragma once
// The one ffmpeg command that turns a video file into a recording folder's media: the picture
// as channel 1's screen video (HLS of fragmented-MP4 segments), copied when it is upright H.264
// or HEVC and re-encoded otherwise (an odd width or height scaled up to the next even one), and
// its sound, when it has any, as channel 2's microphone file (AAC, 160 kbit/s, 48 kHz, mono) on
// the picture's clock (see source_sound.h).

#include <filesystem>
#include <string>
#include <vector>

#include "vl_capture/video_probe.h"

namespace vl_capture::import {

// The quality factor imports encode at (the bit-rate table's factor 1).
inline constexpr double kImportQuality = 0.85;

// The arguments after the program name, outputs named bare for ffmpeg's current folder. The
// source is passed absolute (see ffmpeg::input_arg).
std::vector<std::string> import_video_args(const std::filesystem::path& source, const ffmpeg::VideoProbe& probe,
                                           double quality);

}  // namespace vl_capture::import
