#pragma once
// The media files of one kind of recorder, one per recorded session, for the audio lanes of a
// session's recording ("microphone", "systemAudio").

#include "vl_session/recorded_file_span.h"
#include "vl_recording/metadata.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace vl_session::source {

// Recorders whose type equals `recorder_type` exactly, in metadata order, and in each its
// sessions in order, resolved in `recording_folder` (with the fallback extensions of
// vl_recording::session_media_file). Sessions without a file leave no gap.
std::vector<std::filesystem::path> recorder_session_files(const vl_recording::RecordingMetadata& metadata,
                                                          std::string_view recorder_type,
                                                          const std::filesystem::path& recording_folder);

// Those files with where each lies on the recording's clock, in the same order: from the
// durations of its recorder's sessions before it added up, for its own session's duration (to the
// end of the file when the session has none). One walk, so the two lists always agree.
struct RecorderSessionMedia {
  std::vector<std::filesystem::path> files;
  std::vector<RecordedFileSpan> spans;
};
RecorderSessionMedia recorder_session_media(const vl_recording::RecordingMetadata& metadata,
                                            std::string_view recorder_type,
                                            const std::filesystem::path& recording_folder);

}  // namespace vl_session::source
