#pragma once
// A session's HLS playlist (the display's, the camera's) written again from its segments, for an
// ffmpeg that ended before it wrote one (killed, or a write that failed): a VOD playlist is
// written only when ffmpeg finishes, so without this the closed segments on disk would be out of
// every reader's reach. The playlist has the form ffmpeg gives it ("<stem>.m3u8" beside
// "<stem>-0000.mp4" and "<stem>-0001.m4s"...), each segment's duration read from the media.

#include <filesystem>
#include <optional>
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

// Cuts `playlist`, which ffmpeg finished, before the first segment it lists that is not whole
// (one whose write a full disk refused, whole or in part), so that what is listed plays in
// order without a hole; returns the length in ms it lists after the cut, or nothing when every segment was
// whole. Io when the playlist cannot be read or written.
[[nodiscard]] vl::Result<std::optional<double>, RecordingError> cut_at_damaged_segment(
    const std::filesystem::path& playlist);

// For the session of an ffmpeg that has ended, however: a playlist it finished is cut before a
// damaged segment, one it did not finish is written from its closed segments; logged as
// `component`'s. True when the video lists less than ffmpeg meant it to.
bool keep_readable_segments(const std::filesystem::path& playlist, const RecordingLog& log, std::string_view component);

// For a session asked to end `asked_s` after its first picture whose video runs on further than
// the few pictures ffmpeg takes to stop (it could act on the end only late: a disk that stalled
// its writes, while it grabbed on): the video is cut back to that moment, logged as
// `component`'s. True when it was cut.
bool cut_back_to_the_end_asked(const std::filesystem::path& playlist, double asked_s, const RecordingLog& log,
                               std::string_view component);

// For the session of an ffmpeg that ended by itself: writes `playlist` from its segments unless
// ffmpeg finished it, and logs what was kept as `component`'s.
void keep_closed_segments(const std::filesystem::path& playlist, const RecordingLog& log, std::string_view component);

}  // namespace vl_capture
