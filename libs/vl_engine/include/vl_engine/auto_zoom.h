#pragma once
// Automatic zooms: a zoom around each mouse press and, when asked, around typing. Events close
// together share one zoom, so a busy stretch becomes one long zoom instead of a flicker.

#include "vl_engine/input_track.h"
#include "vl_project/scene.h"

#include <utility>
#include <vector>

namespace vl_engine {

using ZoomWindow = std::pair<double, double>;  // start, end on the source clock

// New "follow-click-groups" zooms at `level`, ordered by start. `duration_ms` is the length of
// the recording; events in its last second give no zoom.
std::vector<vl_project::Zoom> auto_zooms(const InputTrack& track, double duration_ms, double level, bool typing);

// Joins windows (sorted by start) that overlap, touch or leave a gap of at most `gap_ms`.
std::vector<ZoomWindow> merge_zoom_windows(const std::vector<ZoomWindow>& windows, double gap_ms);

}  // namespace vl_engine
