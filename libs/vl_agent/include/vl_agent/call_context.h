#pragma once
// The context one tool call runs on outside the editor (vl-agent-tool, the companion tool's
// server): what a turn gathers at its start from the editing session of the package.

#include "vl_agent/tool_context.h"
#include "vl_engine/input_track.h"
#include "vl_project/package.h"
#include "vl_session/recording_sources.h"
#include "vl_session/session_package.h"

namespace vl_agent::tools {

// The project, and from the package's recording its transcript words, its recorded audio
// tracks, its frame size, and the automatic zoom candidates and the activity summary of its
// input. A recording that cannot be opened gives none of those (an imported video gathers none
// either).
ToolContext call_context(const vl_project::ProjectPackage& package);

// The same from a recording that is open already (the editor's session); `input` none or
// empty: no input log.
ToolContext call_context(const vl_session::SessionPackage& package, const vl_session::RecordingSources& media,
                         const vl_engine::InputTrack* input);

// The activity summary of the input track over a recording of `duration_ms`: key presses,
// button presses and pointer samples; none when the track holds none of them.
std::optional<InputActivity> input_activity(const vl_engine::InputTrack& input, double duration_ms);

}  // namespace vl_agent::tools
