#include "vl_capture/session_playlist.h"

#include <string>

#include "vl_capture/finish_reserve.h"
#include "vl_core/shortest_number.h"
#include "vl_media/segment_cut.h"
#include "vl_media/segment_playlist.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

// The room a playlist written again takes at most: a line of some 40 bytes for each segment of
// 2 s, so some two hours and a half.
constexpr std::uint64_t kPlaylistRoom = 256 << 10;

// A video that runs on further than this past the moment its session was asked to end was
// stopped late, not by the few pictures ffmpeg takes to stop.
constexpr double kLateEndMs = 250;

RecordingError recording_error(const fs::path& playlist, const vl_media::MediaError& e) {
  using Kind = vl_media::MediaError::Kind;
  switch (e.kind) {
    case Kind::FfmpegNotFound:
      return RecordingError{RecordingError::FfmpegNotFound{}};
    case Kind::Io:
      return RecordingError::io_at(playlist, e.io ? e.io : std::make_error_code(std::errc::io_error));
    case Kind::Probe:
      return RecordingError::capture(e.detail);
    case Kind::FfmpegFailed:
      break;
  }
  return RecordingError::capture(e.text());
}

// A write the disk refused is made again once the room held for the finish gave it some: a disk
// another program filled leaves that room the finish's own.
template <class Write>
auto with_room_when_refused(const fs::path& playlist, const Write& write) {
  auto done = write();
  if (done || done.error().kind != vl_media::MediaError::Kind::Io) return done;
  make_room_for_write(playlist.parent_path(), kPlaylistRoom);
  return write();
}

}  // namespace

bool playlist_finished(const fs::path& playlist) { return vl_media::playlist_finished(playlist); }

vl::Result<double, RecordingError> write_playlist_from_segments(const fs::path& playlist) {
  auto written = with_room_when_refused(playlist, [&] { return vl_media::write_playlist_from_segments(playlist); });
  if (!written) return vl::Err(recording_error(playlist, written.error()));
  return *written;
}

vl::Result<std::optional<double>, RecordingError> cut_at_damaged_segment(const fs::path& playlist) {
  auto cut = with_room_when_refused(playlist, [&] { return vl_media::cut_at_damaged_segment(playlist); });
  if (!cut) return vl::Err(recording_error(playlist, cut.error()));
  return *cut;
}

bool keep_readable_segments(const fs::path& playlist, const RecordingLog& log, std::string_view component) {
  if (!playlist_finished(playlist)) {
    keep_closed_segments(playlist, log, component);
    return true;
  }
  auto cut = cut_at_damaged_segment(playlist);
  if (!cut) {
    log.warning(component, "The playlist could not be cut before a damaged segment: " + cut.error().fmt());
    return false;
  }
  if (!*cut) return false;
  log.warning(component, "A damaged segment and those after it were cut off the playlist: " +
                             vl::shortest_number(**cut / 1000.0) + " s kept");
  return true;
}

void keep_closed_segments(const std::filesystem::path& playlist, const RecordingLog& log, std::string_view component) {
  if (playlist_finished(playlist)) return;
  if (auto kept = write_playlist_from_segments(playlist))
    log.notice(component, "The playlist was written from the segments on disk: " + vl::shortest_number(*kept / 1000.0) +
                              " s kept");
  else {
    log.warning(component, "The playlist could not be written from the segments: " + kept.error().fmt());
    // ffmpeg renames its playlist over even when a full disk refused every byte of it: with no
    // segment to list, that empty file would be the track's, unreadable.
    std::error_code ec;
    if (fs::exists(playlist, ec) && fs::file_size(playlist, ec) == 0 && !ec) fs::remove(playlist, ec);
  }
}

bool cut_back_to_the_end_asked(const fs::path& playlist, double asked_s, const RecordingLog& log,
                               std::string_view component) {
  const std::optional<double> length = vl_media::listed_length_ms(playlist);
  if (!length || *length <= asked_s * 1000.0 + kLateEndMs) return false;
  auto cut = vl_media::cut_video_at(playlist, asked_s);
  if (!cut) {
    log.warning(component, "The video could not be cut back to the end asked: " + cut.error().text());
    return false;
  }
  log.notice(component, "The end was acted on late: the video was cut back to it, " + vl::shortest_number(*cut / 1000.0) +
                            " s kept of " + vl::shortest_number(*length / 1000.0));
  return true;
}

}  // namespace vl_capture
