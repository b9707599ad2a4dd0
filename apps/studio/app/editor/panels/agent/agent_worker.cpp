/*
 * Runs one turn from start to end on a thread that nobody joins, so its results leave only through
 * the channel and the repaint callback.
 */
#include "app/editor/panels/agent/agent_worker.h"

#include <system_error>
#include <thread>

namespace vorelle::agent {

void run_agent_worker(TurnStart start) {
  const std::string model(vl_agent::resolve_model(start.model_choice));
  const vl_agent::TurnPeers peers{std::move(start.endpoint),   model, start.sender, start.repaint,
                                  vl_agent::tools::run_tool, std::move(start.transport)};
  vl_agent::Conversation conversation =
      vl_agent::run_turn(std::move(start.conversation), start.context, start.request, start.editor_context,
                         *start.stop, peers);
  // Finished is sent before the repaint request, so that the frame asked for can already find it
  // in the channel.
  start.sender.send(vl_agent::AgentEvent{vl_agent::AgentEvent::Finished{std::move(conversation)}});
  if (start.repaint) start.repaint();
}

bool start_worker_thread(TurnStart start) {
  try {
    std::thread(run_agent_worker, std::move(start)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace vorelle::agent
