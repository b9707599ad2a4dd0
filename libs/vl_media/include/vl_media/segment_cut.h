#pragma once
// A recorded video (an HLS playlist over fragmented-MP4 segments, vl_media/segment_playlist.h)
// cut at a moment: a Stop that the recorder could act on only later (a disk that stalled its
// writes) ends the video at the Stop, not where its ffmpeg got to.

#include <filesystem>

#include "vl_core/result.h"
#include "vl_media/media_error.h"

namespace vl_media {

// Cuts the video of `playlist` at `seconds` after its first picture: the segment that holds that
// moment keeps its pictures from before it (its fragment written again, a new file renamed over
// it), the segments after it are removed, and the playlist is written again from what is left.
// The pictures are taken in decode order, as a recorder encodes them (none reordered).
// Returns the length in ms the playlist lists. Probe when a segment's boxes are not what a
// recorder writes (one fragment of one track); Io when a file cannot be written.
[[nodiscard]] vl::Result<double, MediaError> cut_video_at(const std::filesystem::path& playlist, double seconds);

}  // namespace vl_media
