#pragma once
// Fetching the video that find_video_source found into one MP4 file: a plain file directly, an
// HLS playlist part by part into a work folder beside the destination ("<stem>.parts", removed
// on every way out) and then copied into an MP4 by ffmpeg without re-encoding. Both block, check
// the cancel flag before every block or part and report the fraction done.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"

namespace vl_capture::loom {

using Progress = std::function<void(double fraction)>;

// A direct download larger than this fails (and leaves nothing at the destination): no Loom
// video comes near it, and a body without end would otherwise fill the disk.
inline constexpr std::uint64_t kMaxDirectDownloadBytes = std::uint64_t{16} << 30;

// Progress is the bytes written over Content-Length, when the answer has one. Fails with the
// Capture texts of Loom unreachable, refused (status), stopped before the end, too large or
// "cancelled", or Io at the destination. Whatever was written stays, but for a body too large.
[[nodiscard]] vl::Result<void, RecordingError> download_mp4(const std::string& url,
                                                           const std::filesystem::path& destination,
                                                           const Progress& progress, const std::atomic<bool>& cancel,
                                                           std::uint64_t max_bytes = kMaxDirectDownloadBytes);

// Progress runs to 0.95 over the parts; the remux is the rest. The CloudFront cookie of the
// source URL goes only to https URLs on the source's own host; a playlist or part elsewhere than
// https fails the download before any part is fetched.
[[nodiscard]] vl::Result<void, RecordingError> download_hls(const std::string& url,
                                                           const std::filesystem::path& destination,
                                                           const Progress& progress, const std::atomic<bool>& cancel);

// The answer to a GET (with the cookie, when given) as text with invalid UTF-8 replaced; at most
// 10 MiB.
[[nodiscard]] vl::Result<std::string, RecordingError> fetch_text(const std::string& url,
                                                                const std::optional<std::string>& cookie);

}  // namespace vl_capture::loom
