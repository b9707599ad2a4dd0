// Texts the recording engine reads from ffmpeg (stream headers, device and feature listings,
// playlist lines) are outside input: any bytes must be read without a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vl_capture/camera_args.h"
#include "vl_capture/camera_recorder.h"
#include "vl_capture/discover.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/loom_link.h"
#include "vl_capture/video_encoder.h"
#include "vl_recording/folder/loom_routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto frame = vl_capture::camera::parse_y4m_header(text)) {
    if (frame->width == 0 || frame->height == 0) __builtin_trap();
    // The camera reader sizes its pictures from the header: never beyond the limit it allows.
    const auto bytes = vl_capture::camera::picture_bytes(frame->width, frame->height);
    if (bytes && *bytes > vl_capture::camera::kMaxPictureBytes) __builtin_trap();
  }
  for (const auto& name : vl_capture::discover::parse_dshow_video_devices(text)) {
    if (name.empty()) __builtin_trap();
  }
  (void)vl_capture::ffmpeg::listing_text_has(text, "libx264");
  const std::string_view lines[] = {text};
  (void)vl_recording::loom::audio_renditions(lines, "aud");
  // A pasted link: an id, when found, is 16 to 64 hexadecimal digits.
  if (auto id = vl_capture::loom::parse_video_id(text, "loom.com"); id && (id->size() < 16 || id->size() > 64))
    __builtin_trap();
  return 0;
}
