#include "vl_capture/import_video.h"

#include "vl_capture/ffmpeg_run.h"
#include "vl_capture/source_sound.h"
#include "vl_capture/video_encoder.h"
#include "vl_core/even_size.h"
#include "vl_recording/file_names.h"

namespace vl_capture::import {
namespace {

constexpr std::string_view kScreenPrefix = "channel-1-display";
constexpr std::uint64_t kMicrophoneChannel = 2;

void append(std::vector<std::string>& to, std::vector<std::string> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<std::string> import_video_args(const std::filesystem::path& source, const ffmpeg::VideoProbe& probe,
                                           double quality) {
  std::vector<std::string> args = ffmpeg::long_run_head();
  append(args, {"-i", ffmpeg::input_arg(source), "-map", "0:v:0"});
  const std::string stem = std::string(kScreenPrefix) + "-0";  // session 0's files
  const bool copy = (probe.codec == "h264" || probe.codec == "hevc") && probe.rotation == 0;
  if (copy) {
    append(args, {"-c:v", "copy"});
    // Players of the HLS playlist recognise HEVC in MP4 only under the hvc1 tag.
    if (probe.codec == "hevc") append(args, {"-tag:v", "hvc1"});
    append(args, ffmpeg::hls_output_args(stem));
  } else {
    // The encoder takes even sizes only: an odd side is stretched by one pixel.
    const std::uint32_t w = vl::even_up(probe.width), h = vl::even_up(probe.height);
    if (w != probe.width || h != probe.height) append(args, {"-vf", "scale=" + std::to_string(w) + ":" + std::to_string(h)});
    const std::uint64_t bitrate = ffmpeg::video_bitrate(probe.width, probe.height, quality);
    append(args, ffmpeg::video_encoder_args(kScreenPrefix, bitrate, ffmpeg::video_encoder(), 0));
  }
  if (probe.has_audio) {
    append(args, {"-map", "0:a:0", "-vn", "-af", ffmpeg::sound_on_picture_clock(probe, 48000), "-c:a", "aac", "-b:a",
                  "160k", "-ar", "48000", "-ac", "1",
                  vl_recording::session_file_name(kMicrophoneChannel, "microphone", 0, "m4a")});
  }
  return args;
}

}  // namespace vl_capture::import
