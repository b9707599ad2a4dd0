/*
 * Settles a recording whose last session was still open when its metadata was saved. That session
 * either gets the length its display playlist lists, or is removed along with the recorders'
 * matching entries. The folder overload loads the metadata, lets the in-memory overload decide,
 * and rewrites the metadata only if something changed.
 */
#include "vl_capture/session_under_way.h"

#include <optional>
#include <variant>

#include "vl_media/segment_playlist.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture {
namespace {

// Both ends are rebuilt from their starts, never from an old end: a start of 1000 and a length of
// 5000 give an end of 6000.
template <class S>
void lengthen(S& session, double length_ms) {
  session.duration_ms = length_ms;
  session.process_time_end_ms = session.process_time_start_ms + length_ms;
  session.unix_end_ms = session.unix_start_ms + length_ms;
}

// The recorders' sessions of the last recording session: those of the recorders that wrote one
// (the cursor recorder writes none).
template <class Each>
void each_last_recorder_session(vl_recording::RecordingMetadata& m, Each each) {
  // Equal counts are what tie a recorder's back() to the recording's last session; in a shorter
  // list, back() would be an earlier session.
  for (vl_recording::RecorderEntry& entry : m.recorders)
    if (!entry.sessions.empty() && entry.sessions.size() == m.sessions.size()) each(entry);
}

}  // namespace

SessionUnderWay end_session_under_way(vl_recording::RecordingMetadata& m, const std::filesystem::path& folder) {
  if (m.state != "partial" || m.sessions.empty() || m.sessions.back().duration_ms != 0) return SessionUnderWay::None;
  const vl_recording::RecorderEntry* display = vl_recording::display_recorder(m);
  std::optional<double> length_ms;
  if (display && display->sessions.size() == m.sessions.size() && display->sessions.back().output_filename)
    length_ms = vl_media::listed_length_ms(folder / *display->sessions.back().output_filename);
  // A missing display recorder, output name or listed length, and a length of zero, all fall
  // through to the removal below.
  if (length_ms && *length_ms > 0) {
    lengthen(m.sessions.back(), *length_ms);
    each_last_recorder_session(m, [&](vl_recording::RecorderEntry& e) { lengthen(e.sessions.back(), *length_ms); });
    return SessionUnderWay::Ended;
  }
  // The recorders' entries go first: each_last_recorder_session compares against
  // m.sessions.size(), so popping m.sessions earlier would make the counts differ and leave these
  // entries behind.
  each_last_recorder_session(m, [](vl_recording::RecorderEntry& e) { e.sessions.pop_back(); });
  m.sessions.pop_back();
  return SessionUnderWay::Dropped;
}

vl::Result<SessionUnderWay, RecordingError> end_session_under_way(const std::filesystem::path& folder) {
  auto metadata = vl_recording::load_recording_metadata(folder);
  if (!metadata) {
    return vl::Err(std::visit(
        [](const auto& e) -> RecordingError {
          if constexpr (std::is_same_v<std::decay_t<decltype(e)>, vl_recording::FileError::Io>)
            return RecordingError::io_at(e.path, e.source);
          else
            return RecordingError::json(e.source);
        },
        metadata.error().kind));
  }
  const SessionUnderWay done = end_session_under_way(*metadata, folder);
  if (done == SessionUnderWay::None) return done;
  if (auto written = vl_recording::metadata::rewrite_metadata(*metadata, folder); !written)
    return vl::Err(std::move(written).error());
  return done;
}

}  // namespace vl_capture
