#pragma once
// The sidebar's tab strip: a column of tool-bar buttons at the layout cursor, one per view in
// the rail's order, each with its icon and its label as the hover text, the open view drawn
// selected; a click opens that view.

#include "ui/context.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

// Returns the strip's rectangle: one button wide, from the cursor down to the last button.
ui::Rect tab_strip(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar
