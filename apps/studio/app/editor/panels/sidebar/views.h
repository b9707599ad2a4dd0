#pragma once
// The project-wide views the inspector draws below the selected item's block, one per sidebar
// view (their tables are in view_table.h).

#include "ui/context.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

void general_section(ui::Context& ctx, const editor::EditorView& view);
void cursor_section(ui::Context& ctx, const editor::EditorView& view);
void animations_section(ui::Context& ctx, const editor::EditorView& view);
void shortcuts_section(ui::Context& ctx, const editor::EditorView& view);
void device_frame_section(ui::Context& ctx, const editor::EditorView& view);
void camera_layout_section(ui::Context& ctx, const editor::EditorView& view);
void camera_style_section(ui::Context& ctx, const editor::EditorView& view);
void captions_section(ui::Context& ctx, const editor::EditorView& view);
void chapters_section(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar
