#include "vl_capture/video_encoder.h"

#include <algorithm>
#include <cmath>

#include "vl_capture/ffmpeg_location.h"
#include "vl_core/env.h"

namespace vl_capture::ffmpeg {
namespace {

struct Tuning {
  std::string_view encoder;
  std::vector<std::string_view> args;
};

const std::vector<Tuning>& tunings() {
  static const std::vector<Tuning> table = {
      {"libx264", {"-preset", "veryfast", "-tune", "zerolatency"}},
      {"h264_qsv", {"-preset", "veryfast"}},
      {"h264_amf", {"-usage", "lowlatency"}},
      {"h264_nvenc", {"-preset", "p4", "-tune", "ll"}},
      {"h264_videotoolbox", {"-allow_sw", "1", "-realtime", "1"}},
  };
  return table;
}

}  // namespace

const std::optional<std::string>& video_encoder_choice() {
  static const std::optional<std::string> choice = choose_video_encoder(
      vl::env::utf8("VL_VIDEO_ENCODER"), [](std::string_view name) { return listing_has(ENCODERS_LISTING, "-encoders", name); });
  return choice;
}

std::string_view video_encoder() {
  const auto& choice = video_encoder_choice();
  return choice ? std::string_view(*choice) : std::string_view("libx264");
}

std::uint64_t video_bitrate(std::uint32_t width, std::uint32_t height, double quality) {
  const double factor = std::clamp(quality / 0.85, 0.3, 1.5);
  const double bits = std::clamp(double(width) * double(height) * 16943358.0 / 4320000.0 * factor, 1500000.0, 80000000.0);
  if (std::isnan(bits)) return 0;
  return static_cast<std::uint64_t>(bits);
}

std::vector<std::string> video_encoder_args(std::string_view prefix, std::uint64_t bitrate, std::string_view encoder,
                                            std::uint64_t session) {
  std::vector<std::string> args = {"-c:v", std::string(encoder)};
  for (const Tuning& t : tunings()) {
    if (t.encoder != encoder) continue;
    args.insert(args.end(), t.args.begin(), t.args.end());
  }
  // A key frame every 2 s of the pictures' own time, whatever their rate: the muxer can close a
  // segment only at one, and a segment longer than the playlist's 2 s is lost whole to a disk
  // that fills during it. "-g" alone counts pictures (4 s at 30 fps) and stays as the ceiling.
  const std::vector<std::string> common = {
      "-profile:v", "high", "-b:v", std::to_string(bitrate), "-g", "120", "-force_key_frames",
      "expr:gte(t,n_forced*2)", "-pix_fmt", "yuv420p",
      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
      "-bsf:v",
      "h264_metadata=video_full_range_flag=0:colour_primaries=1:transfer_characteristics=1:matrix_coefficients=1"};
  args.insert(args.end(), common.begin(), common.end());
  std::string stem(prefix);
  stem.append("-").append(std::to_string(session));
  for (std::string& a : hls_output_args(stem)) args.push_back(std::move(a));
  return args;
}

std::vector<std::string> hls_output_args(std::string_view stem) {
  const std::string s(stem);
  // temp_file: the playlist is written beside and renamed over, so an end while it is written
  // (a kill, a full disk) leaves none rather than an empty or cut one.
  return {"-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4",
          "-hls_flags", "independent_segments+temp_file", "-hls_list_size", "0", "-start_number", "1",
          "-hls_fmp4_init_filename", s + "-0000.mp4", "-hls_segment_filename", s + "-%04d.m4s", s + ".m3u8"};
}

}  // namespace vl_capture::ffmpeg
