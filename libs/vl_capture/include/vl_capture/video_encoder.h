#pragma once
// The H.264 encoder of every stream the recording engine writes, its output arguments and
// the segmented HLS output (fragmented-MP4 segments) those arguments end with. Reading HLS
// playlists is vl_recording/folder/loom_routines.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_capture::ffmpeg {

// VL_VIDEO_ENCODER when the "-encoders" listing names it exactly; otherwise nothing. Chosen
// once per process.
const std::optional<std::string>& video_encoder_choice();

// The choice, or "libx264" without one.
std::string_view video_encoder();

// The choice rule over its inputs: the variable's value when `listed` says ffmpeg has it.
template <class Listed>
std::optional<std::string> choose_video_encoder(const std::optional<std::string>& variable, Listed&& listed) {
  if (variable && listed(*variable)) return variable;
  return std::nullopt;
}

// Bits per second for a picture of width x height at `quality` (0.85 is the normal factor 1;
// limited to 0.3 .. 1.5), between 1.5 and 80 Mbit/s.
std::uint64_t video_bitrate(std::uint32_t width, std::uint32_t height, double quality);

// "-c:v" and the encoder, its tuning, the common rate, keyframe (every 2 s) and colour options, then the
// HLS output of the stem "<prefix>-<session>".
std::vector<std::string> video_encoder_args(std::string_view prefix, std::uint64_t bitrate, std::string_view encoder,
                                            std::uint64_t session);

// The nineteen arguments that make ffmpeg write stem.m3u8 (whole, through a temporary file),
// stem-0000.mp4 (the init segment) and stem-0001.m4s, ... (segments of about 2 s, all kept).
std::vector<std::string> hls_output_args(std::string_view stem);

}  // namespace vl_capture::ffmpeg
