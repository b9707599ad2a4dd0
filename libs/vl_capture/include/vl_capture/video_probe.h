#pragma once
// What a video file is before it is taken into a recording: its upright picture size, rotation,
// length, frame rate, codec, whether it has sound and where its picture starts, read from
// ffprobe's report, with a readable refusal for anything that cannot become a screen video.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"

namespace vl_capture::ffmpeg {

struct VideoProbe {
  std::string codec;         // "codec_name" as reported ("h264", "hevc"); empty when absent
  double duration_ms = 0;    // always > 0: from the picture's start to the file's end, else the picture's
  double fps = 60;           // "avg_frame_rate", 60 when it gives no usable rate
  std::uint32_t width = 0;   // as displayed: coded sizes swapped for a quarter turn
  std::uint32_t height = 0;
  std::int32_t rotation = 0;  // whole degrees, 0 to 359
  bool has_audio = false;     // any audio stream, before or after the video
  // Where the picture's first frame lies on the clock ffmpeg gives the file's streams, which
  // starts at the earliest stream: above 0 when the sound starts first. 0 when not reported.
  double picture_start_ms = 0;
  friend bool operator==(const VideoProbe&, const VideoProbe&) = default;
};

// Runs ffprobe on `path` and reads its report. FfmpegNotFound without ffprobe; Io at the path when
// it cannot run; InvalidConfig "not a video ffmpeg can read: <its error>" on a non-zero exit.
[[nodiscard]] vl::Result<VideoProbe, RecordingError> probe_video(const std::filesystem::path& path);

// The report's reading: InvalidConfig "ffprobe: <reader error>", "the file has no video", "the
// video has no picture size" or "the video has no duration", checked in that order.
[[nodiscard]] vl::Result<VideoProbe, RecordingError> read_video_probe(std::string_view report);

}  // namespace vl_capture::ffmpeg
