#include "vl_capture/ffmpeg_location.h"

#include <algorithm>
#include <vector>

#include "vl_core/ascii.h"
#include "vl_core/unicode.h"
#include "vl_media/ffmpeg/tool_location.h"

namespace vl_capture::ffmpeg {

vl::Result<std::filesystem::path, RecordingError> ffmpeg_path() {
  const auto& path = vl_media::ffmpeg::ffmpeg_path();
  if (!path) return vl::Err(RecordingError{RecordingError::FfmpegNotFound{}});
  return *path;
}

vl::Result<vl_platform::Command, RecordingError> ffmpeg_command() {
  // The recorders stop ffmpeg with "q" on its standard input, and keep its warnings.
  auto command = vl_media::ffmpeg::ffmpeg_command({.no_stdin = false, .log_level = "warning"});
  if (!command) return vl::Err(RecordingError{RecordingError::FfmpegNotFound{}});
  return std::move(*command);
}

std::string fill_listing(std::string_view flag) {
  auto command = ffmpeg_command();
  if (!command) return {};
  command->args.emplace_back("-nostdin");
  command->args.emplace_back(flag);
  auto done = vl_platform::run_to_completion(std::move(*command));
  if (!done) return {};
  return vl::unicode::to_valid_utf8(done->stdout_bytes);
}

const std::string& FfmpegListing::text(std::string_view flag) {
  std::call_once(once_, [&] { text_ = fill_listing(flag); });
  return text_;
}

bool listing_text_has(std::string_view listing, std::string_view name) {
  // The media tools read their encoder listing by the same rule.
  return vl_media::ffmpeg::listing_has_encoder(listing, name);
}

bool listing_has(FfmpegListing& listing, std::string_view flag, std::string_view name) {
  return listing_text_has(listing.text(flag), name);
}

}  // namespace vl_capture::ffmpeg

namespace vl_capture::import {

bool has_video_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (name == ".." || dot == std::string::npos || dot == 0) return false;
  const std::string ext = vl::ascii_lower(std::string_view(name).substr(dot + 1));
  if (!vl::unicode::is_valid_utf8(ext)) return false;
  return std::ranges::find(kVideoExtensions, ext) != kVideoExtensions.end();
}

bool is_video_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
  return has_video_extension(path);
}

}  // namespace vl_capture::import
