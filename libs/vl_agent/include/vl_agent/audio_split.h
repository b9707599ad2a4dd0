#pragma once
// The split tool given an id: cuts a detached audio clip, a voice-over take or a music part of
// the first scene in two at a timeline time.

#include "vl_agent/tool_entry.h"

#include <string_view>

namespace vl_agent::items {

// Looks the id up among the audio clips, then the takes, then the music parts (the implied
// "music" part included); the reply names the new right-hand part.
tools::ToolResult split_audio_item(tools::ToolContext& context, std::string_view id, double at_ms);

}  // namespace vl_agent::items
