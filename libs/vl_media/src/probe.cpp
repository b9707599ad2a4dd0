/*
 * Runs ffprobe on a path and derives figures from its reply. probe() waits for the child to finish
 * and has parse_probe_reply read its stdout, but only after exit code 0. The records keep rates
 * and durations as text, which the functions here parse on each call, giving nothing when it isn't
 * a number.
 */
#include "vl_media/probe.h"

#include "hls.h"

#include <charconv>

#include "vl_core/unicode.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_platform/child_process.h"

namespace vl_media {
namespace {

// A decimal number over the whole text.
std::optional<double> read_decimal(std::string_view text) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> ratio(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::size_t slash = text->find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto num = read_decimal(std::string_view(*text).substr(0, slash));
  const auto den = read_decimal(std::string_view(*text).substr(slash + 1));
  // Written as !(x > 0) so that NaN, which from_chars accepts, is refused along with zero and
  // negatives: "0/0" gives nothing, "30000/1001" about 29.97.
  if (!num || !den || !(*num > 0) || !(*den > 0)) return std::nullopt;
  return *num / *den;
}

}  // namespace

// An average of "0/0" also falls through to r_frame_rate, not just an absent one.
std::optional<double> StreamInfo::frame_rate() const {
  if (auto r = ratio(avg_frame_rate)) return r;
  return ratio(r_frame_rate);
}

std::optional<double> StreamInfo::base_frame_rate() const { return ratio(r_frame_rate); }

vl::YuvColours StreamInfo::yuv_colours() const {
  vl::YuvColours c;
  if (color_space == "bt709") c.matrix = vl::YuvMatrix::bt709;
  if (color_space == "bt2020nc" || color_space == "bt2020c") c.matrix = vl::YuvMatrix::bt2020;
  c.full_range = color_range == "pc";
  return c;
}

// The container's duration wins; without one, the first stream that has a duration is used. If the
// chosen text doesn't parse, no other is tried. "12.5" gives 12500.
std::optional<double> duration_ms(const MediaInfo& info) {
  const std::optional<std::string>* text = nullptr;
  if (info.format && info.format->duration) {
    text = &info.format->duration;
  } else {
    for (const StreamInfo& s : info.streams) {
      if (s.duration) {
        text = &s.duration;
        break;
      }
    }
  }
  if (!text) return std::nullopt;
  auto seconds = read_decimal(**text);
  if (!seconds) return std::nullopt;
  return *seconds * 1000.0;
}

std::vector<std::string> probe_arguments(const std::filesystem::path& path) {
  std::vector<std::string> out = {"-v", "error", "-print_format", "json", "-show_streams", "-show_format"};
  if (is_hls_playlist(path)) {
    // Input options apply to the input that follows them, so they go before the path.
    const auto hls = hls_input_arguments(path);
    out.insert(out.end(), hls.begin(), hls.end());
  }
  out.push_back(path.string());
  return out;
}

vl::Result<MediaInfo, MediaError> probe(const std::filesystem::path& path) {
  const auto& ffprobe = ffmpeg::ffprobe_path();
  if (!ffprobe) return vl::Err(MediaError::ffmpeg_not_found());
  auto run = vl_platform::run_to_completion(vl_platform::Command{ffprobe->string(), probe_arguments(path)});
  if (!run) return vl::Err(MediaError::io_error(run.error()));
  if (run->exit_code != 0) {
    return vl::Err(MediaError::ffmpeg_failed(vl_platform::exit_status_text(run->exit_code),
                                             vl::unicode::to_valid_utf8(run->stderr_bytes)));
  }
  return parse_probe_reply(run->stdout_bytes);
}

}  // namespace vl_media
