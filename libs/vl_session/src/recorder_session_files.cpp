#include "vl_session/recorder_session_files.h"

#include "vl_recording/session_media_file.h"

#include <cmath>

namespace vl_session::source {
namespace {

// Calls `take(file, span)` for every session of the recorders of `recorder_type` with a file.
template <class Take>
void each_session_file(const vl_recording::RecordingMetadata& metadata, std::string_view recorder_type,
                       const std::filesystem::path& recording_folder, Take take) {
  for (const auto& recorder : metadata.recorders) {
    if (recorder.type != recorder_type) continue;
    double start_ms = 0;
    for (const auto& session : recorder.sessions) {
      const double duration = session.duration_ms;
      const bool known = std::isfinite(duration) && duration > 0;
      if (auto file = vl_recording::session_media_file(session, recording_folder)) {
        vl_export::RecordedFileSpan span;
        span.start_ms = start_ms;
        if (known) span.duration_ms = duration;
        take(std::move(*file), span);
      }
      if (known) start_ms += duration;
    }
  }
}

}  // namespace

std::vector<std::filesystem::path> recorder_session_files(const vl_recording::RecordingMetadata& metadata,
                                                          std::string_view recorder_type,
                                                          const std::filesystem::path& recording_folder) {
  std::vector<std::filesystem::path> files;
  each_session_file(metadata, recorder_type, recording_folder,
                    [&](std::filesystem::path file, const vl_export::RecordedFileSpan&) { files.push_back(std::move(file)); });
  return files;
}

std::vector<vl_export::RecordedFileSpan> recorder_session_spans(const vl_recording::RecordingMetadata& metadata,
                                                                std::string_view recorder_type,
                                                                const std::filesystem::path& recording_folder) {
  std::vector<vl_export::RecordedFileSpan> spans;
  each_session_file(metadata, recorder_type, recording_folder,
                    [&](std::filesystem::path, const vl_export::RecordedFileSpan& span) { spans.push_back(span); });
  return spans;
}

}  // namespace vl_session::source
