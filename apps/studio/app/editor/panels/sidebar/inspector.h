#pragma once
// The sidebar's content for every view but the agent's: the block of the selected item, then
// the open view's project-wide settings. It keeps no state of its own; every control writes
// straight into the open project as an undo step (edit_patterns.h).

#include "app/editor/sidebar_section.h"
#include "ui/context.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

void inspector(ui::Context& ctx, const editor::EditorView& view, editor::SidebarSection section);

}  // namespace vorelle::sidebar
