#pragma once
// A session's HLS playlist (the display's, the camera's) written again from its segments, for an
// ffmpeg that ended before it wrote one (killed, or a write that failed): a VOD playlist is
// written only when ffmpeg finishes, so without this the closed segments on disk would be out of
// every reader's reach. The playlist has the form ffmpeg gives it ("<stem>.m3u8" beside
// "<stem>-0000.mp4" and "<stem>-0001.m4s"...), each segment's duration read from the media.

#include <filesystem>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_capture/recording_log.h"
#include "vl_core/result.h"

namespace vl_capture {

// Whether `playlist` is there and ends with #EXT-X-ENDLIST, as ffmpeg leaves it when it finishes.
bool playlist_finished(const std::filesystem::path& playlist);

// Writes `playlist` from the init segment and the numbered segments beside it, in order, up to
// the first that is missing or cannot be read whole (the one ffmpeg was writing); returns the
// length in ms it lists. FfmpegNotFound without ffprobe; Capture when no segment is whole; Io
// when the playlist cannot be written.
[[nodiscard]] vl::Result<double, RecordingError> write_playlist_from_segments(const std::filesystem::path& playlist);

// For the session of an ffmpeg that ended by itself: writes `playlist` from its segments unless
// ffmpeg finished it, and logs what was kept as `component`'s.
void keep_closed_segments(const std::filesystem::path& playlist, const RecordingLog& log, std::string_view component);

}  // namespace vl_capture
