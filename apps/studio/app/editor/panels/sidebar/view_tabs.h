#pragma once
// The sidebar's tab strip: one tool-bar button per view, with its icon and its label as the
// hover text, the open view drawn selected; a click opens that view. The buttons wrap onto
// further lines within `width` from the layout cursor, each line starting under the first.

#include "ui/context.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

void view_tabs(ui::Context& ctx, const editor::EditorView& view, float width);

}  // namespace vorelle::sidebar
