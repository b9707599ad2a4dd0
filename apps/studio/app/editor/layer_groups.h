#pragma once
// Groups of layer items (items sharing a non-empty "vlGroup" move together) and pins of an
// item's start to a moment of the recording.

#include "vl_engine/timeline_segments.h"
#include "vl_project/scene.h"
#include "vl_project/tracks.h"

#include <span>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::editor {

// Copies of the items of the first scene's tracks in the group of `id` (the item included), in
// track order; the item alone when it has no group, nothing when no track holds it.
std::vector<vl_project::Clip> group_of(const std::vector<vl_project::Scene>& scenes, const std::string& id);

// Regroup false: every member of `key` leaves it, keeping the key as "vlWasGroup"; true: every
// item that left `key` rejoins it. One step with its status, also when no item carries the key.
void set_grouped(const EditorView& e, const std::string& key, bool regroup);

// Where the item plays: `timeline_start`, or its stored start when its pinned moment was cut.
double shown_start(const vl_project::Clip& clip, std::span<const vl_engine::TimelineSegment> segments);

// Pins the item to the recording's moment under its start, or unpins it where it now plays:
// its start becomes `shown_start` either way. Without segments a pin finds no moment and the
// item stays unpinned.
void set_pinned(vl_project::Clip& clip, std::span<const vl_engine::TimelineSegment> segments, bool pinned);

}  // namespace vorelle::editor
