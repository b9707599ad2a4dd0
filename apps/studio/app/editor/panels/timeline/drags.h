#pragma once
// Carrying the timeline's drags from frame to frame: each frame computes the dragged item's new
// place from the pointer (snapped unless Shift is held, kept within its bounds), writes it into
// the project when it changed and refreshes what follows from it; the release commits the
// drag's copy of the project as one undo step.

#include "app/editor/panels/timeline/display_time.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/window.h"

#include <optional>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

struct DragInput {
  bool down = false;  // the primary button
  std::optional<ui::Vec2> pointer;
  bool shift = false;
};

// Where the audio block lies this frame (its rows are 48 px apart).
struct DragPlace {
  float audio_top = 0;
};

// Continues (or, once released, commits) item_drag, clip_audio_drag and audio_item_drag in
// that order. True while one of them runs on.
bool continue_drags(TimelineState& state, const editor::EditorView& ed, const DragInput& input, const TimelineView& view,
                    const DragPlace& place);

// One frame of each kind of drag with the pointer known: the dragged item takes its new place;
// `guide` becomes the snap guide's x when a snap moved it.
void move_item(EffectDrag& drag, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& input,
               const TimelineView& view);
void move_clip_audio(AudioClipDrag& drag, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& input,
                     const TimelineView& view, const DragPlace& place);
void move_audio_item(AudioDrag& drag, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& input,
                     const TimelineView& view, const DragPlace& place);

// The change of a drag reaches the session at once: rebuilt, marked unsaved, edited now.
void live_edit(const editor::EditorView& ed, bool audio);

}  // namespace vorelle::timeline
