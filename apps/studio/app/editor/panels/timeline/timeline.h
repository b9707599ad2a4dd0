#pragma once
// The editor's timeline: the widget the main area draws in its timeline region, and the jump
// between cuts the "[" and "]" keys make.

#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/interact.h"

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

// Draws the project's timeline inside `region` of the current window and takes its input.
void timeline(ui::Context& ctx, ui::Rect region, const editor::EditorView& ed, TimelineState& view);

// Moves the playhead to the next cut after it (forward) or the one before it: the output start of
// every segment and the end of the last one. Stops playback; nothing happens without a cut there.
void jump_to_cut(const editor::EditorView& ed, bool forward);

}  // namespace vorelle::timeline
