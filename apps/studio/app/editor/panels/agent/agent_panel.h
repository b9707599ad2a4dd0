#pragma once
// The sidebar host the editor's right panel draws: the agent conversation and the sections.

#include "ui/interact.h"

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {

void agent_panel(ui::Context& ctx, const editor::EditorView& view, ui::Rect region);

}  // namespace vorelle::agent
