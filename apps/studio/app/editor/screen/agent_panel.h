#pragma once
// The sidebar host the editor's right panel draws: the tab strip down its left side, and to its
// right a card holding the open view: the agent's chat with its composer, or a section's
// inspector.

#include "app/editor/panels/agent/agent_turn.h"
#include "ui/interact.h"

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::screen {

void agent_panel(ui::Context& ctx, const editor::EditorView& view, agent::AgentPanel& panel, ui::Rect region);

// The Agent view in the current area: the header, the chat, the queue, the composer and the
// usage line.
void agent_view(ui::Context& ctx, const editor::EditorView& view, agent::AgentPanel& panel);

}  // namespace vorelle::screen
