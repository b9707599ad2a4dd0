#pragma once
// The recording engine's view of the media tools' one ffmpeg locator (found once per process):
// a missing ffmpeg as the recording's own error, the base command every recording ffmpeg
// starts from, and what the located ffmpeg lists as its encoders, filters and devices (each
// listing read once per process on first use, an empty one included).

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"
#include "vl_platform/child_process.h"

namespace vl_capture::ffmpeg {

// The located ffmpeg, or FfmpegNotFound.
[[nodiscard]] vl::Result<std::filesystem::path, RecordingError> ffmpeg_path();

// The located ffmpeg with "-hide_banner", "-loglevel", "warning"; the caller appends its own
// arguments and sets the streams. FfmpegNotFound when ffmpeg was not located.
[[nodiscard]] vl::Result<vl_platform::Command, RecordingError> ffmpeg_command();

// The standard output of ffmpeg run with "-nostdin" and one listing flag, read once per
// process; the empty text when ffmpeg is missing or cannot be run.
class FfmpegListing {
 public:
  const std::string& text(std::string_view flag);

 private:
  std::once_flag once_;
  std::string text_;
};

inline FfmpegListing ENCODERS_LISTING;  // "-encoders"
inline FfmpegListing FILTERS_LISTING;   // "-filters"
inline FfmpegListing DEVICES_LISTING;   // "-devices"

// The base command with "-nostdin" and `flag`, run to its end; its output decoded lossily.
std::string fill_listing(std::string_view flag);

// True when some line of `listing` has `name` as its second white-space separated word
// (compared byte for byte): the listings put capability letters first and the name second.
bool listing_text_has(std::string_view listing, std::string_view name);

// listing_text_has over the listing, filled with `flag` on first use.
bool listing_has(FfmpegListing& listing, std::string_view flag, std::string_view name);

}  // namespace vl_capture::ffmpeg

namespace vl_capture::import {

// The extensions of the videos a recording is imported from.
inline constexpr std::array<std::string_view, 3> kVideoExtensions{"mov", "mp4", "m4v"};
// A name whose extension, ASCII letters lowered, is one of them, whether or not a file is there.
bool has_video_extension(const std::filesystem::path& path);
// An existing regular file with such a name.
bool is_video_file(const std::filesystem::path& path);

}  // namespace vl_capture::import
