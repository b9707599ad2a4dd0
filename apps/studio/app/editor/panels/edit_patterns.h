#pragma once
// The two ways an inspector control edits the open project.
//
// Discrete (check boxes, switches, choices, buttons): the project as it was goes onto the undo
// stack, the change is written, the editor refreshes.
//
// Live (sliders): every frame's value is written at once with only the session rebuilt, and
// the whole gesture becomes one undo step holding the project from before it: a drag from
// press to release, a click on the track, a key or "Reset" each make one.
//
// Writers get the first scene of the project at that moment and look their item up again by
// id; an item that has gone is simply not written.

#include "widgets/rows.h"

#include <functional>
#include <string_view>

namespace vl_project {
struct Scene;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::panels {

using SceneWrite = std::function<void(vl_project::Scene&)>;

void discrete_edit(const editor::EditorView& view, const SceneWrite& write);

// One frame's value of a gesture: written, the session rebuilt, the preview asked to draw
// again, the project marked changed.
void live_write(const editor::EditorView& view, const SceneWrite& write);

// Runs the live pattern for the slider `control` (a name unique among the inspector's
// sliders) from what the slider reported this frame. True when a value was written, so that
// the caller makes its own extra call after it.
bool edit_gesture(const editor::EditorView& view, std::string_view control, const widgets::SliderResult& slider,
                  const SceneWrite& write);

// At the end of the inspector's frame: a gesture whose slider was not drawn held this frame
// (the item went away, the view changed) is committed as it stands.
void settle_gestures(const editor::EditorView& view);

}  // namespace vorelle::panels
