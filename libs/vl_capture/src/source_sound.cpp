#include "vl_capture/source_sound.h"

#include <cmath>

namespace vl_capture::ffmpeg {

std::string sound_on_picture_clock(const VideoProbe& probe, std::uint32_t rate) {
  // aresample pads or trims the start to first_pts (in samples at the output rate) and fills
  // gaps, following the decoded timestamps, which already allow for the encoder's priming.
  const auto first = static_cast<long long>(std::llround(probe.picture_start_ms * rate / 1000.0));
  return "aresample=" + std::to_string(rate) + ":async=1:first_pts=" + std::to_string(first) +
         ",asetpts=PTS-STARTPTS";
}

}  // namespace vl_capture::ffmpeg
