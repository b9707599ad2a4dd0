#pragma once
// Rewriting a recording's metadata.json value after its media changed length (a join, an
// append, a shortening): the first sessions end later or earlier, a new sound file gets a
// microphone recorder, and every object's keys are sorted for the write.

#include <optional>
#include <string>
#include <string_view>

#include "vl_json/value.h"

namespace vl_recording::import {

// Adds `delta_ms` to "durationMs", "processTimeEndMs" and "unixEndMs" of `session` where each is
// a number (a sum that is not finite becomes null); other keys stay as they are.
void shift_session_end(vl_json::Value& session, double delta_ms);

// Shifts the first session of every recorder and the first top-level session; with an added
// sound file, appends a microphone recorder on the file's channel ("channel-<n>-microphone",
// device "imported") whose one session is the top-level first session naming that file; then
// sorts every object's keys.
void adjust_metadata(vl_json::Value& metadata, double delta_ms, const std::optional<std::string>& added_sound);

}  // namespace vl_recording::import
