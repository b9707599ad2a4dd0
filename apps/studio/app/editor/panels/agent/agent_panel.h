#pragma once
// The sidebar host the editor's right panel draws: the agent conversation and the sections.

#include "ui/interact.h"

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct Editor;
}

namespace vorelle::agent {

void agent_panel(ui::Context& ctx, editor::Editor& ed, ui::Rect region);

}  // namespace vorelle::agent
