#pragma once
// Moving and trimming a layer item (a text, image or video over the recording) by dragging it on
// the timeline. The editor holds at most one `LayerDrag`; every frame with the button held
// places the item anew from the values it had when the drag began (never from the last frame),
// so a refused frame leaves it where the last accepted one put it. The release commits the
// drag's copy of the project as one undo step, none when nothing moved.

#include "app/editor/gesture.h"
#include "app/editor/layer_start.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/project.h"
#include "vl_project/tracks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

enum class LayerDragMode : std::uint8_t { Move = 0, TrimStart = 1, TrimEnd = 2 };

struct LayerDrag {
  vl_project::Clip item;  // as it was, its output start the one the timeline showed
  std::optional<double> media_length_ms;  // the video's length; none for texts and images
  editor::Gesture gesture;
  std::string item_id;
  // For a move with its group: the other members, starts resolved like the item's.
  std::vector<vl_project::Clip> group;
  double grab_offset_ms = 0;  // pointer time minus the item's start; 0 for trims
  LayerDragMode mode = LayerDragMode::Move;
  bool alone = false;  // moves without its group
};

// A frame's new place of the dragged item.
struct LayerPlace {
  double start_ms = 0, source_start_ms = 0, source_end_ms = 0;
  friend bool operator==(const LayerPlace&, const LayerPlace&) = default;
};

using editor::timeline_start;

// The tracks the layer lanes show, in stored order.
std::vector<vl_project::Track> layer_tracks(const vl_project::Scene& scene);

// Replaces the drag in `slot`. A pinned item (and each group member) starts where the timeline
// shows it, or at its stored start when its moment is cut out. Group members are taken only
// for a move that is not `alone`.
void begin_layer_drag(const editor::EditorView& ed, std::optional<LayerDrag>& slot, const vl_project::Clip& item, LayerDragMode mode, double grab_offset_ms,
                      bool alone = false);

// The place the pointer at output time `t` asks for, within the mode's bounds on a timeline
// of `timeline_end_ms`; none when the bounds cross (an item too short to trim there), so the
// frame changes nothing.
std::optional<LayerPlace> propose(const LayerDrag& drag, double t, double timeline_end_ms);

// Whether the place keeps clear of every other item of its row (touching within 0.5 ms is
// allowed) and, for a group, whether every member stays on the timeline and clear of items
// outside the group. `tracks` are the layer tracks as they are now.
bool passes(const LayerDrag& drag, const LayerPlace& place, const std::vector<vl_project::Track>& tracks,
            std::span<const vl_engine::TimelineSegment> segments, double timeline_end_ms);

// One frame of the editor's drag: with the button held and the pointer's time known the item
// takes the frame's place when it passes; once released the snapshot is committed and the slot
// emptied. True while the drag runs on (the caller asks for another frame).
bool apply_layer_drag(const editor::EditorView& ed, std::optional<LayerDrag>& slot, bool button_down, std::optional<double> pointer_time);

}  // namespace vorelle::timeline
