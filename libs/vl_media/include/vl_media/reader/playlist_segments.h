#pragma once
// A recorder's HLS playlist of fragmented-MP4 segments as it lists them: the init section and
// each segment's span of the playlist's clock, and which segments are gone from its folder. A
// segment deleted leaves a span of the clock with no picture, which readers step over.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_media::reader {

struct ListedSegment {
  std::string name;  // relative to the playlist's folder
  double start_ms = 0, end_ms = 0;
  bool missing = false;  // listed, but not a file in the folder
  friend bool operator==(const ListedSegment&, const ListedSegment&) = default;
};

struct PlaylistSegments {
  std::string init;
  std::vector<ListedSegment> segments;
  // It ends with its end tag, as a recorder that finished leaves it; without it the text was cut
  // (or its recorder never finished it), and it lists only the segments before the cut.
  bool ended = false;
};

// A span of a playlist's clock, from `from_ms` up to `to_ms`.
struct ClockSpan {
  double from_ms = 0, to_ms = 0;
  friend bool operator==(const ClockSpan&, const ClockSpan&) = default;
};

// From the playlist text, no segment marked missing. None for a playlist that this does not
// cover: no init section, more than one (a discontinuity), no segments, or a name that is not a
// plain file inside the playlist's folder (absolute, a ".." part, a "|", or a ":" that ffmpeg
// would read as a protocol).
std::optional<PlaylistSegments> playlist_segments(std::string_view playlist);

// The same for a playlist file, each segment whose file is not in the folder marked missing;
// none when it cannot be read.
std::optional<PlaylistSegments> playlist_segments_file(const std::filesystem::path& playlist);

// For a playlist cut before its end tag: where the recording its folder holds ends, by the last
// of the numbered segments on disk that follow its last listed one ("screen-0002.m4s" after
// "screen-0001.m4s"), read with ffprobe. None for a playlist that ended, no segment on disk after
// its list, or no ffprobe.
std::optional<double> recorded_end_ms(const std::filesystem::path& playlist, const PlaylistSegments& p);

// The spans whose segments are missing, neighbours joined, in order.
std::vector<ClockSpan> missing_spans(const PlaylistSegments& p);

// The start of the first segment still in the folder that begins after `ms`; none when no
// segment does.
std::optional<double> segment_on_disk_after(const PlaylistSegments& p, double ms);

}  // namespace vl_media::reader
