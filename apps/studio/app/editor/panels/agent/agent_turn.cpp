#include "app/editor/panels/agent/agent_turn.h"

#include "app/agents/agents.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/agent_worker.h"
#include "ui/context.h"
#include "vl_agent/services_host.h"
#include "vl_core/unicode.h"
#include "vl_services/device_id.h"
#include "vl_services/host/host_inputs.h"

namespace vorelle::agent {

void UsageTotals::add(const vl_agent::Usage& u) {
  input += u.input_tokens;
  output += u.output_tokens;
  cache_read += u.cache_read_input_tokens;
  cache_creation += u.cache_creation_input_tokens;
  cost += u.cost;
}

const vl_agent::ModelChoice& AgentPanel::model_choice() {
  if (!model_choice_cache) {
    const auto path = vl_backend::data_file_path(vl_agent::kAgentFileName);
    model_choice_cache = path ? vl_agent::read_model_choice(*path) : vl_agent::ModelChoice(vl_agent::kAutoModel);
  }
  return *model_choice_cache;
}

void start_agent_turn(AgentPanel& panel, const editor::EditorView& view, ui::Context& ctx, std::string request) {
  const std::string prompt(vl::unicode::trim(request));
  if (prompt.empty() || panel.running()) return;
  const vl_agent::ModelChoice model = panel.model_choice();
  auto endpoint = panel.endpoint ? panel.endpoint() : agents::agent_endpoint();
  if (!endpoint) {
    panel.items.push_back({ChatItem::Kind::Error, std::move(endpoint.error())});
    return;
  }

  std::shared_ptr<ui::RepaintSignal> signal = ctx.repaint_signal();
  auto repaint = [signal] {
    if (signal) signal->request();
  };
  vl_agent::tools::ToolContext context;
  context.project = view.project().clone();
  for (const auto& p : panel.answer_history) context.answer_snapshots.push_back(p.clone());
  context.host = vl_services::host::ServicesHost::create(vl_services::host::host_inputs(view.session),
                                                         [repaint](float) { repaint(); });

  auto [tx, rx] = vl::channel<vl_agent::AgentEvent>();
  AgentTurn turn{view.project().clone(), view.project().clone(), std::move(rx)};
  TurnStart start{std::move(context), std::move(tx), std::move(*endpoint), model,  panel.conversation, prompt, {},
                  turn.stop,          repaint,      {}};
  const bool started = panel.launch ? panel.launch(std::move(start)) : start_worker_thread(std::move(start));
  if (!started) {
    panel.items.push_back({ChatItem::Kind::Error, std::string(kNoWorkerThread)});
    return;
  }
  panel.message.clear();
  panel.items.push_back({ChatItem::Kind::User, prompt});
  panel.turn.emplace(std::move(turn));
}

}  // namespace vorelle::agent
