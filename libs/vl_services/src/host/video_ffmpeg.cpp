/*
 * Supplies the ffmpeg command, with its error turned into text, and the input arguments for a
 * video.
 */
#include "vl_services/host/video_ffmpeg.h"

#include "vl_media/ffmpeg/tool_location.h"

namespace vl_services::host {

vl::Result<vl_platform::Command, std::string> ffmpeg_command() {
  auto command = vl_media::ffmpeg::ffmpeg_command();
  if (!command) return vl::Err(command.error().text());
  return std::move(*command);
}

std::vector<std::string> video_input_args(const std::filesystem::path& video) {
  std::vector<std::string> args;
  // ffmpeg applies options to the input that follows them, so this pair has to precede -i.
  if (video.extension() == ".m3u8") args = {"-allowed_extensions", "ALL"};
  args.insert(args.end(), {"-i", video.string()});
  return args;
}

}  // namespace vl_services::host
