#pragma once
// The camera reader's ffmpeg arguments (input attempts, each asking the device for less, and
// the raw YUV4MPEG2 output on standard output) and the reading of that stream's header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl_capture::camera {

// Three input attempts for the input text ("video=<device name>"): 30 fps at 1280x720,
// 1280x720 at the device's rate, the device's default mode.
std::vector<std::vector<std::string>> dshow_input_attempts(std::string_view input);

// The same three attempts for a Video4Linux device path (this system's cameras), and for a
// synthetic camera "lavfi:<source>" that tests use in place of a device.
std::vector<std::vector<std::string>> v4l2_input_attempts(std::string_view device);
std::vector<std::vector<std::string>> lavfi_input_attempts(std::string_view source);

// "-an", the even-width scale to at most 1280, "-r" "30", "-pix_fmt" "yuv420p",
// "-f" "yuv4mpegpipe", "pipe:1".
std::vector<std::string> y4m_output_args();

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// Width and height of a "YUV4MPEG2 W.. H.. ..." header of a 4:2:0 stream; nothing for any
// other header.
std::optional<FrameSize> parse_y4m_header(std::string_view line);

}  // namespace vl_capture::camera
