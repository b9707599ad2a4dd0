#pragma once
// The agent panel's header ("Agent" with its icon, and Clear chat at the right) and the working
// indicator under the last chat item while a turn runs.

#include "app/editor/panels/agent/agent_turn.h"
#include "ui/context.h"
#include "ui/painter.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {

void header_row(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, float width);

// Dot `index` (0 to 2) of the indicator at input time `seconds`: how far it has risen, 0 to 1,
// and its colour between faint (0) and text (1).
float working_dot_rise(double seconds, int index);
ui::Rgba working_dot_color(ui::Rgba text, ui::Rgba faint, float rise);
// Three rising dots, and "Stopping after this step" once a stop was asked for. Asks for the
// next frame, so the dots keep moving.
void working_indicator(ui::Context& ctx, bool stopping, ui::Rgba faint);

}  // namespace vorelle::agent
