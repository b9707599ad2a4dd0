#include "vl_media/reader/segment_seek.h"

#include "vl_media/reader/playlist_segments.h"

namespace vl_media::reader {
namespace {

// One argument of a child process may hold at most 128 KiB on Linux.
constexpr std::size_t kMaxInput = 120000;

// The seek from the segment that holds `start_ms` over the later ones still on disk: a missing
// one would fail the whole concat input, while the playlist reader steps over it. A start in a
// missing segment keeps it, and fails naming it: no picture there to start from.
SegmentSeek seek_over(const PlaylistSegments& p, double start_ms) {
  std::size_t first = 0;
  while (first + 1 < p.segments.size() && p.segments[first + 1].start_ms <= start_ms) ++first;
  SegmentSeek out{"concat:" + p.init, p.segments[first].start_ms};
  for (std::size_t i = first; i < p.segments.size() && out.input.size() + p.segments[i].name.size() < kMaxInput; ++i) {
    if (i == first || !p.segments[i].missing) out.input += '|' + p.segments[i].name;
  }
  return out;
}

}  // namespace

SegmentSeek segment_seek(const PlaylistSegments& p, double start_ms) { return seek_over(p, start_ms); }

std::optional<SegmentSeek> segment_seek(std::string_view playlist, double start_ms) {
  const auto p = playlist_segments(playlist);
  if (!p) return std::nullopt;
  return seek_over(*p, start_ms);
}

std::optional<SegmentSeek> segment_seek_file(const std::filesystem::path& playlist, double start_ms) {
  const auto p = playlist_segments_file(playlist);
  if (!p) return std::nullopt;
  return seek_over(*p, start_ms);
}

}  // namespace vl_media::reader
