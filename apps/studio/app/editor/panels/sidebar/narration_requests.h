#pragma once
// What the narration panel's reading buttons ask the narration slot to read: the script as a
// new take at the playhead, or every narration take again in its place.

#include "app/editor/panels/narration_settings.h"
#include "app/editor/panels/sidebar/narration_takes.h"
#include "app/jobs/narration_panel.h"
#include "vl_engine/timeline_segments.h"

#include <span>
#include <string_view>
#include <vector>

namespace vorelle::sidebar {

// The recording's time shown at the playhead, where a new take starts: 0 without segments,
// inside the last segment past the timeline's end.
double take_start_at(std::span<const vl_engine::TimelineSegment> segments, double playhead_ms);

// The script, trimmed, read with the settings into a new take at `at`.
jobs::narration::NarrationRequest script_request(std::string_view script, const panels::NarrationSettings& settings, double at);
// Each take read again with the settings, replacing it where it starts.
std::vector<jobs::narration::NarrationRequest> read_all_requests(const std::vector<NarrationTakeEntry>& takes,
                                                const panels::NarrationSettings& settings);

}  // namespace vorelle::sidebar
