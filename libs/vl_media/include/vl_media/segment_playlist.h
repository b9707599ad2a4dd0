#pragma once
// A recording's HLS playlist (the screen's, the camera's) and the segments beside it, as ffmpeg
// writes them ("<stem>.m3u8" beside "<stem>-0000.mp4" and "<stem>-0001.m4s", ...). ffmpeg
// writes a VOD playlist only as it finishes: a recorder killed, or whose disk filled, leaves
// none, or (an older recording) an empty or cut one, while its closed segments lie whole beside
// it. Every reader of a recording (the recorder's own finish, the opening of a project, the
// tools) makes the playlist from those segments here, so that what was written can be read.

#include <filesystem>
#include <optional>
#include <string>

#include "vl_core/result.h"
#include "vl_media/media_error.h"

namespace vl_media {

// "<stem>-0000.mp4" (n 0, ".mp4": the init segment), "<stem>-0001.m4s", ...
std::string segment_name(const std::string& stem, unsigned n, const char* extension);

// The sum of the durations `playlist` lists ("#EXTINF:2.000000,"), in ms; nothing when it is not
// there or lists none.
std::optional<double> listed_length_ms(const std::filesystem::path& playlist);

// Whether `playlist` is there and ends with #EXT-X-ENDLIST, as ffmpeg leaves it when it finishes.
bool playlist_finished(const std::filesystem::path& playlist);

// Whether `segment` is whole: its top-level boxes fill the file exactly, with a fragment and its
// media. The one ffmpeg was writing as it ended is cut short or empty, and one a full disk took
// a write of has a piece missing.
bool segment_whole(const std::filesystem::path& segment);

// Writes `playlist` (a new file renamed over it) from the init segment and the numbered segments
// beside it (from 1, as the recorder numbers them, or from 0 where ffmpeg's own numbering left one), in order, up to the first that is missing or not whole; returns the length in ms it
// lists. FfmpegNotFound without ffprobe; Probe when no segment is whole ("no whole segment of
// <name>"); Io when the playlist cannot be written.
[[nodiscard]] vl::Result<double, MediaError> write_playlist_from_segments(const std::filesystem::path& playlist);

// Cuts `playlist`, which ffmpeg finished, before the first segment it lists that is not whole,
// so that what is listed plays in order without a hole; returns the length in ms it lists after
// the cut, or nothing when every segment was whole. Io when it cannot be read or written.
[[nodiscard]] vl::Result<std::optional<double>, MediaError> cut_at_damaged_segment(
    const std::filesystem::path& playlist);

// For a reader: a playlist that is missing, empty or lacks its end (its text cut) is written
// from the whole segments beside it. Returns the length in ms it lists when it was written,
// nothing when it was finished or there is nothing to make it from (no init segment beside it).
[[nodiscard]] vl::Result<std::optional<double>, MediaError> mend_playlist(const std::filesystem::path& playlist);

}  // namespace vl_media
