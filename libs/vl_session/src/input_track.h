#pragma once
// Reading a recording's input track, for an opened session and for a new project's zooms.

#include <filesystem>

#include "vl_core/result.h"
#include "vl_engine/input_track.h"
#include "vl_recording/metadata.h"
#include "vl_project/value_records.h"
#include "vl_session/session_error.h"

namespace vl_session::source {

// The input track of the first input recorder, its files in `recording_folder`: every session's
// events at their place on the recording's clock, with their positions in `area` of the display
// video (moved as the display recorder's area moved). The last pointer move before a session's
// start is the place the cursor shows from that start until the pointer moves.
vl::Result<vl_engine::InputTrack, SessionError> read_input_track(
    const vl_recording::RecordingMetadata& metadata, const std::filesystem::path& recording_folder,
    const vl_project::Rect& area, double shake_threshold);

}  // namespace vl_session::source
