#pragma once
// The editor's keyboard shortcuts, read once per frame by the per-frame update.

#include "app/editor/editor.h"
#include "ui/context.h"

namespace vorelle::screen {

struct EditorPanels;

inline constexpr double kFrameStepMs = 16.666666666666668;  // one frame at 60 fps

// Reads every shortcut of this frame (consuming the matched keys), moves the playhead and the
// zoom while reading, then runs the actions in their fixed order.
void editor_keys(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels);

}  // namespace vorelle::screen
