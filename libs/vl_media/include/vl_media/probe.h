#pragma once
// What a media file holds, as ffprobe reports it. Values ffprobe writes as text (rates such as
// 30000/1001, durations in decimal seconds, sample rates, frame counts) stay text.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_core/yuv_colours.h"
#include "vl_media/media_error.h"

namespace vl_media {

// One entry of a stream's "side_data_list"; a display matrix carries the picture's rotation.
struct SideData {
  std::optional<double> rotation;
  friend bool operator==(const SideData&, const SideData&) = default;
};

// The stream tags the readers use; a phone's older files keep their rotation as a "rotate" text.
struct StreamTags {
  std::optional<std::string> rotate;
  friend bool operator==(const StreamTags&, const StreamTags&) = default;
};

struct StreamInfo {
  std::uint32_t index = 0;
  std::string codec_type;  // "video", "audio", ...
  std::optional<std::string> codec_name;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::string> r_frame_rate;
  std::optional<std::string> avg_frame_rate;
  std::optional<std::string> sample_rate;
  std::optional<std::uint32_t> channels;
  std::optional<std::string> duration;
  std::optional<std::string> start_time;  // seconds, six decimals
  std::optional<std::string> nb_frames;
  std::optional<std::string> pix_fmt;      // "yuv420p", ...
  std::optional<std::string> color_space;  // "bt709", "smpte170m", ...; none when untagged
  std::optional<std::string> color_range;  // "tv" or "pc"
  std::optional<std::vector<SideData>> side_data_list;
  std::optional<StreamTags> tags;

  // Frames per second from avg_frame_rate, else r_frame_rate: "num/den" with both parts
  // numbers greater than 0; nothing otherwise (0/0, or 30 without a slash).
  std::optional<double> frame_rate() const;
  // r_frame_rate alone: the lowest rate that shows every frame of the stream (a variable rate
  // stream reports its highest).
  std::optional<double> base_frame_rate() const;
  // The colours of a YUV stream as ffmpeg's scaler reads them: BT.709 or BT.2020 when tagged
  // so, else BT.601; full range only when tagged "pc".
  vl::YuvColours yuv_colours() const;

  friend bool operator==(const StreamInfo&, const StreamInfo&) = default;
};

struct FormatInfo {
  std::optional<std::string> format_name;
  std::optional<std::string> duration;
  std::optional<std::string> start_time;  // seconds, six decimals

  friend bool operator==(const FormatInfo&, const FormatInfo&) = default;
};

struct MediaInfo {
  std::vector<StreamInfo> streams;
  std::optional<FormatInfo> format;

  friend bool operator==(const MediaInfo&, const MediaInfo&) = default;
};

// The file's length in ms: the container's duration, else that of the first stream that has
// one; nothing when there is none or it is not a number.
std::optional<double> duration_ms(const MediaInfo& info);

// ffprobe's arguments for `path` (without the program).
std::vector<std::string> probe_arguments(const std::filesystem::path& path);

// Reads ffprobe's JSON reply. A Probe error carries the reader's description.
vl::Result<MediaInfo, MediaError> parse_probe_reply(std::string_view json);

// Runs ffprobe on `path` and reads its reply. FfmpegNotFound without ffprobe, Io when it
// cannot be run, FfmpegFailed on a non-zero exit, Probe for a reply that cannot be read.
vl::Result<MediaInfo, MediaError> probe(const std::filesystem::path& path);

// probe() kept per file for the process: asked again while the file's size and modification
// time are those it was probed at, it answers without running ffprobe. Failures are not kept.
vl::Result<MediaInfo, MediaError> probe_cached(const std::filesystem::path& path);

}  // namespace vl_media
