/*
 * Walks every recorder of one type and collects the files of its sessions, each with a span saying
 * where it starts on that recorder's timeline and, if known, how long it lasts. files and spans
 * grow together, so the same index in both means the same session; recorder_session_files keeps
 * the files alone.
 */
#include "vl_session/recorder_session_files.h"

#include "vl_recording/session_media_file.h"

#include <cmath>

namespace vl_session::source {

RecorderSessionMedia recorder_session_media(const vl_recording::RecordingMetadata& metadata,
                                            std::string_view recorder_type,
                                            const std::filesystem::path& recording_folder) {
  RecorderSessionMedia media;
  for (const auto& recorder : metadata.recorders) {
    if (recorder.type != recorder_type) continue;
    double start_ms = 0;
    for (const auto& session : recorder.sessions) {
      const double duration = session.duration_ms;
      // A NaN, infinite, zero or negative duration leaves the span without a length and the start
      // of the next session unmoved.
      const bool known = std::isfinite(duration) && duration > 0;
      if (auto file = vl_recording::session_media_file(session, recording_folder)) {
        RecordedFileSpan span;
        span.start_ms = start_ms;
        if (known) span.duration_ms = duration;
        media.files.push_back(std::move(*file));
        media.spans.push_back(span);
      }
      // Outside the file check, so a session without a file still takes its time: after a missing
      // one of 4000 ms, the next starts at 4000.
      if (known) start_ms += duration;
    }
  }
  return media;
}

std::vector<std::filesystem::path> recorder_session_files(const vl_recording::RecordingMetadata& metadata,
                                                          std::string_view recorder_type,
                                                          const std::filesystem::path& recording_folder) {
  return recorder_session_media(metadata, recorder_type, recording_folder).files;
}

}  // namespace vl_session::source
