#pragma once
// The free clips (not pinned to the recording) that lie inside a stretch of the timeline, as the
// title-card removal and the agent's layer tools take them away with it.

#include "vl_project/tracks.h"

#include <string>
#include <vector>

namespace vorelle::editor {

// Ids of the clips without a link that start at or after start - 0.5 ms and end at or before
// end + 0.5 ms, in track and clip order. A start or end that is not a number matches nothing.
std::vector<std::string> items_in_range(const std::vector<vl_project::Track>& tracks, double start_ms, double end_ms);

}  // namespace vorelle::editor
