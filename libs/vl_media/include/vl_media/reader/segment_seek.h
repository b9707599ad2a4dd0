#pragma once
// Seeking into a recorder's HLS playlist of fragmented-MP4 segments. ffmpeg's playlist reader
// loses the pictures after any seek into such a playlist (every frame comes out undecodable,
// so nothing is decoded at all), while the init section followed by the segments, read as one
// byte stream, is a plain fragmented MP4 that seeks well.

#include <filesystem>

#include "vl_media/reader/playlist_segments.h"
#include <optional>
#include <string>
#include <string_view>

namespace vl_media::reader {

struct SegmentSeek {
  std::string input;        // "concat:<init>|<segment>|...", names relative to the playlist's folder
  double segment_start_ms;  // playlist time at which the first listed segment begins
};

// From the playlist text: the init section and the segments from the last one that begins at or
// before `start_ms` to the end. None for a playlist that playlist_segments does not cover.
std::optional<SegmentSeek> segment_seek(std::string_view playlist, double start_ms);

// The same over segments already listed.
SegmentSeek segment_seek(const PlaylistSegments& p, double start_ms);

// The same for a playlist file, stepping over the later segments gone from its folder, as the
// playlist reader does; none when it cannot be read.
std::optional<SegmentSeek> segment_seek_file(const std::filesystem::path& playlist, double start_ms);

}  // namespace vl_media::reader
