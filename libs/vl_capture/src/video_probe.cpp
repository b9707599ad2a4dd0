/*
 * Finds out what a video file holds by running ffprobe on it and reading the reply. probe_video
 * runs the tool, and read_video_probe turns the report text into a VideoProbe, so it can work on a
 * report without any file. Missing or odd optional values get defaults, while a missing picture
 * stream, picture size or duration is an error.
 */
#include "vl_capture/video_probe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "vl_capture/ffmpeg_run.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/unicode.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/probe.h"
#include "vl_platform/child_process.h"

namespace vl_capture::ffmpeg {
namespace {

// Absent text and text that is no number both come out as nullopt, so callers have one case to
// handle.
std::optional<double> read_number(const std::optional<std::string>& text) {
  return text ? vl::parse_decimal_double(*text) : std::nullopt;
}

// Degrees 0..359 from a rotation in any range: rounded (halves away from zero), saturated to 32
// bits, then brought into one turn keeping its sense (-90 is 270).
std::int32_t whole_turn_degrees(double r) {
  if (std::isnan(r)) return 0;
  const double rounded = std::round(r);
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  // The clamp comes before the cast because converting a double outside the target's range is
  // undefined.
  const auto whole = static_cast<std::int32_t>(std::clamp(rounded, lo, hi));
  const std::int32_t rest = whole % 360;
  // The remainder keeps the sign of its left side: -450 % 360 is -90, which becomes 270.
  return rest < 0 ? rest + 360 : rest;
}

// A rotation in the side data wins over the rotate tag; the tag is read only if no side data entry
// has one.
double stream_rotation(const vl_media::StreamInfo& video) {
  if (video.side_data_list) {
    for (const auto& entry : *video.side_data_list) {
      if (entry.rotation) return *entry.rotation;
    }
  }
  if (video.tags) {
    if (auto tag = read_number(video.tags->rotate)) return *tag;
  }
  return 0;
}

// Reads a fraction: "30000/1001" gives about 29.97. A missing slash, an unreadable part, a
// denominator of zero as in "0/0", or a rate that is not positive gives 60.
double frame_rate(const std::optional<std::string>& text) {
  if (!text) return 60;
  const std::size_t slash = text->find('/');
  if (slash == std::string::npos) return 60;
  const auto num = read_number(text->substr(0, slash));
  const auto den = read_number(text->substr(slash + 1));
  if (!num || !den || !(*den > 0)) return 60;
  const double rate = *num / *den;
  return rate > 0 ? rate : 60;
}

}  // namespace

vl::Result<VideoProbe, RecordingError> read_video_probe(std::string_view report) {
  auto info = vl_media::parse_probe_reply(report);
  if (!info) return vl::Err(RecordingError::invalid_config("ffprobe: " + info.error().detail));
  const vl_media::StreamInfo* video = nullptr;
  bool has_audio = false;
  for (const auto& s : info->streams) {
    // The first video stream is the one described; later ones are ignored.
    if (s.codec_type == "video" && !video) video = &s;
    if (s.codec_type == "audio") has_audio = true;
  }
  if (!video) return vl::Err(RecordingError::invalid_config("the file has no video"));
  if (!video->width || !video->height || *video->width == 0 || *video->height == 0) {
    return vl::Err(RecordingError::invalid_config("the video has no picture size"));
  }
  std::optional<double> seconds = info->format ? read_number(info->format->duration) : std::nullopt;
  // Remembers which duration was used, since only the container's is shortened by the picture's
  // late start below.
  const bool file_length = seconds.has_value();
  if (!seconds) seconds = read_number(video->duration);
  if (!seconds || !(*seconds > 0)) return vl::Err(RecordingError::invalid_config("the video has no duration"));

  VideoProbe probe;
  probe.codec = video->codec_name.value_or("");
  probe.duration_ms = *seconds * 1000.0;
  probe.fps = frame_rate(video->avg_frame_rate);
  probe.rotation = whole_turn_degrees(stream_rotation(*video));
  // Width and height are those of the picture as shown: 1920x1080 turned by 90 becomes 1080x1920.
  // Other angles, 180 among them, keep the stored order.
  const bool quarter_turn = probe.rotation == 90 || probe.rotation == 270;
  probe.width = quarter_turn ? *video->height : *video->width;
  probe.height = quarter_turn ? *video->width : *video->height;
  probe.has_audio = has_audio;
  // NaN stands for an unknown start and survives the subtraction, so if either start is missing
  // the isfinite check leaves picture_start_ms at its default.
  const double file_start = info->format ? read_number(info->format->start_time).value_or(NAN) : NAN;
  const double picture_late = read_number(video->start_time).value_or(NAN) - file_start;
  // A picture that starts before the file's start counts as on time. With a file start of 0, a
  // picture start of 0.5 s and a 10 s file, this gives 500 ms and the duration becomes 9500 ms.
  if (std::isfinite(picture_late)) probe.picture_start_ms = std::max(picture_late, 0.0) * 1000.0;
  // The recording starts with the picture: sound from before it is not taken.
  if (file_length && probe.duration_ms > probe.picture_start_ms) probe.duration_ms -= probe.picture_start_ms;
  return probe;
}

vl::Result<VideoProbe, RecordingError> probe_video(const std::filesystem::path& path) {
  const auto& ffprobe = vl_media::ffmpeg::ffprobe_path();
  if (!ffprobe) return vl::Err(RecordingError{RecordingError::FfmpegNotFound{}});
  auto run = vl_platform::run_to_completion(
      vl_platform::Command{ffprobe->string(), vl_media::probe_arguments(input_arg(path))});
  if (!run) return vl::Err(RecordingError::io_at(path, run.error()));
  // ffprobe ran but refused the file; its message is made valid UTF-8 first, as it may quote
  // arbitrary bytes.
  if (run->exit_code != 0) {
    return vl::Err(RecordingError::invalid_config(
        "not a video ffmpeg can read: " + std::string(vl::unicode::trim(vl::unicode::to_valid_utf8(run->stderr_bytes)))));
  }
  return read_video_probe(run->stdout_bytes);
}

}  // namespace vl_capture::ffmpeg
