/*
 * Builds the ffmpeg arguments that open a camera and turn its video into a raw picture stream on
 * standard output, and parses the first line of that stream. An input list is put before the
 * output arguments on one command line. Where there are several input lists, they run from the
 * most demanding to the least, so a caller tries them in order. The parsed size tells the reader
 * how many bytes each picture takes.
 */
#include "vl_capture/camera_args.h"

#include <charconv>

namespace vl_capture::camera {
namespace {

// The option sets of the three attempts, each asking the device for less than the one before.
const std::vector<std::vector<std::string>>& attempt_options() {
  static const std::vector<std::vector<std::string>> sets = {
      {"-framerate", "30", "-video_size", "1280x720"}, {"-video_size", "1280x720"}, {}};
  return sets;
}

// The options go between the head and "-i" because ffmpeg applies input options to the input named
// after them. For v4l2 and /dev/video0 the second list is -f v4l2 -video_size 1280x720 -i
// /dev/video0.
std::vector<std::vector<std::string>> attempts(const std::vector<std::string>& head, std::string_view input) {
  std::vector<std::vector<std::string>> out;
  for (const auto& options : attempt_options()) {
    std::vector<std::string> a = head;
    a.insert(a.end(), options.begin(), options.end());
    a.emplace_back("-i");
    a.emplace_back(input);
    out.push_back(std::move(a));
  }
  return out;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v'; }

std::optional<std::uint32_t> parse_dimension(std::string_view digits) {
  // std::from_chars takes no plus sign, so one is dropped here: "+640" gives 640, while "++640"
  // still fails.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses trailing characters such as "640x"; the error code covers a value past
  // 32 bits, such as 4294967296.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::vector<std::string>> dshow_input_attempts(std::string_view input) {
  return attempts({"-f", "dshow", "-rtbufsize", "64M"}, input);
}

std::vector<std::vector<std::string>> v4l2_input_attempts(std::string_view device) {
  return attempts({"-f", "v4l2"}, device);
}

std::vector<std::vector<std::string>> lavfi_input_attempts(std::string_view source) {
  // A test source has no modes to ask for: one attempt, paced like a camera.
  return {{"-re", "-f", "lavfi", "-i", std::string(source)}};
}

std::vector<std::string> y4m_output_args() {
  // The width is capped at 1280 and rounded down to an even number, so 1920 gives 1280 and 641
  // gives 640. A height of -2 keeps the aspect ratio and is even too, as yuv420p halves both sides
  // for its colour planes.
  return {"-an", "-vf", "scale=w='trunc(min(1280,iw)/2)*2':h=-2", "-r", "30", "-pix_fmt", "yuv420p",
          "-f", "yuv4mpegpipe", "pipe:1"};
}

std::optional<FrameSize> parse_y4m_header(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_ascii_space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_ascii_space(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  if (tokens.empty() || tokens.front() != "YUV4MPEG2") return std::nullopt;
  std::optional<std::uint32_t> width, height;
  bool width_valid = false, height_valid = false;
  // The last token of a kind decides: a malformed W after a good one makes the header invalid.
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    const std::string_view tok = tokens[t];
    switch (tok.front()) {
      case 'W':
        width = parse_dimension(tok.substr(1));
        width_valid = width.has_value();
        break;
      case 'H':
        height = parse_dimension(tok.substr(1));
        height_valid = height.has_value();
        break;
      case 'C':
        // Other layouts, such as C422, are refused because the picture size is reckoned for 4:2:0
        // planes. A header without a C token is accepted.
        if (tok.size() < 4 || tok.substr(0, 4) != "C420") return std::nullopt;
        break;
      default:
        break;  // frame rate, interlacing, aspect, extensions
    }
  }
  if (!width_valid || !height_valid || *width == 0 || *height == 0) return std::nullopt;
  return FrameSize{*width, *height};
}

}  // namespace vl_capture::camera
