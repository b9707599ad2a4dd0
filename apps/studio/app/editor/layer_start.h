#pragma once
// Where a layer item starts on the timeline: the layer groups and the layer lanes both ask.

#include "vl_engine/timeline_segments.h"
#include "vl_project/tracks.h"

#include <optional>
#include <span>

namespace vorelle::editor {

// Where an item starts on the timeline: a pinned item where its moment of the recording plays,
// none when no segment plays it (or there are none); any other item at its stored start.
std::optional<double> timeline_start(const vl_project::Clip& clip,
                                     std::span<const vl_engine::TimelineSegment> segments);

}  // namespace vorelle::editor
