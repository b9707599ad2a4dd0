#include "app/editor/panels/agent/agent_turn.h"

#include "app/editor/editor_view.h"

namespace vorelle::agent {

void start_agent_turn(AgentPanel& panel, const editor::EditorView& view, ui::Context&, std::string request) {
  auto [tx, rx] = vl::channel<AgentMsg>();
  AgentTurn turn{view.project().clone(), view.project().clone(), std::move(rx)};
  TurnStart start{view.project().clone(), panel.conversation, panel.answer_history, std::move(request), std::move(tx),
                  turn.cancel.get_token()};
  panel.turn.emplace(std::move(turn));
  if (panel.launch) panel.launch(std::move(start));
}

}  // namespace vorelle::agent
