#pragma once
// The project-wide views the inspector draws below the selected item's block, one per sidebar
// view (their tables are in view_table.h).

#include "ui/context.h"

namespace vorelle::editor {
struct Editor;
}

namespace vorelle::sidebar {

void cursor_section(ui::Context& ctx, editor::Editor& ed);
void animations_section(ui::Context& ctx, editor::Editor& ed);
void shortcuts_section(ui::Context& ctx, editor::Editor& ed);
void device_frame_section(ui::Context& ctx, editor::Editor& ed);
void camera_layout_section(ui::Context& ctx, editor::Editor& ed);
void chapters_section(ui::Context& ctx, editor::Editor& ed);

}  // namespace vorelle::sidebar
