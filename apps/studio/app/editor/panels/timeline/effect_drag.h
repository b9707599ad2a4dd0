#pragma once
// Starting the drags that `item_drag` carries: a zoom or mask item moved or trimmed, and a video
// clip's edge trimmed. The record holds the project as it was, the bounds the item may not
// cross and the times it snaps to.

#include "app/editor/panels/timeline/drag_records.h"
#include "vl_project/item_spans.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

// The masks (or zooms) of the first scene, in list order.
std::vector<vl_project::ItemSpan> effect_spans(const std::vector<vl_project::Scene>& scenes, EffectKind kind);

// None when no item of the kind has the id. Bounds: the latest end of an item lying wholly
// before it (within 1 ms) or 0; the earliest start of one wholly after it, or the larger of the
// recording length and its end. Snap times: the cut times, then the other items' edges where
// the timeline plays them.
std::optional<EffectDrag> begin_effect_drag(const editor::EditorView& ed, EffectKind kind, const std::string& id,
                                            Gesture gesture, EdgeSide edge, float pointer_x,
                                            std::span<const double> cut_times, double recording_ms);

// A trim of the edge of the clip of segment `index`: bounded by the neighbouring slices where
// they meet it in the source, snapping to the earlier cuts (and its own end for the end edge)
// and to the zoom edges before the dragged edge.
EffectDrag begin_clip_trim(const editor::EditorView& ed, std::size_t index, EdgeSide edge, float pointer_x);

}  // namespace vorelle::timeline
