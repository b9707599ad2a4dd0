#include "vl_session/recorder_session_files.h"

#include "vl_recording/session_media_file.h"

namespace vl_session::source {

std::vector<std::filesystem::path> recorder_session_files(const vl_recording::RecordingMetadata& metadata,
                                                          std::string_view recorder_type,
                                                          const std::filesystem::path& recording_folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& recorder : metadata.recorders) {
    if (recorder.type != recorder_type) continue;
    for (const auto& session : recorder.sessions) {
      if (auto file = vl_recording::session_media_file(session, recording_folder)) files.push_back(*file);
    }
  }
  return files;
}

}  // namespace vl_session::source
