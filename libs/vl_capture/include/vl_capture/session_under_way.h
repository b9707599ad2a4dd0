#pragma once
// The session a recorder's program was killed in. The recorder notes each session in
// metadata.json as it begins, ending where it starts (no length yet), and writes its end as it
// ends: a "partial" folder whose last session has no length was left while that session ran.

#include <filesystem>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"
#include "vl_recording/metadata.h"

namespace vl_capture {

enum class SessionUnderWay {
  None,     // every session had ended
  Ended,    // ended where its screen's video ends
  Dropped,  // no whole picture of it was kept: it is gone from the metadata
};

// Ends the session under way in `metadata` where the video of the display recorder's session
// ends (its playlist, made from the whole segments, in `folder`), every recorder's session of it
// alike; drops it where that video lists nothing. Pure apart from reading the playlist.
SessionUnderWay end_session_under_way(vl_recording::RecordingMetadata& metadata, const std::filesystem::path& folder);

// The same on the folder's metadata.json, written back when it changed.
[[nodiscard]] vl::Result<SessionUnderWay, RecordingError> end_session_under_way(const std::filesystem::path& folder);

}  // namespace vl_capture
