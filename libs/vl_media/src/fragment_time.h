#pragma once
// How long a recorder's fragmented-MP4 segment lasts, from its own sample table.

#include <filesystem>
#include <optional>

namespace vl_media {

// The sum of the segment's sample durations (its fragment's trun, or the defaults of its tfhd and
// the init segment's trex) over the init segment's timescale, in seconds: the time from its first
// picture to the next segment's, as ffmpeg's muxer measures a segment. Nothing when the boxes are
// not those of one fragment of one track.
std::optional<double> segment_seconds_of(const std::filesystem::path& init, const std::filesystem::path& segment);

}  // namespace vl_media
