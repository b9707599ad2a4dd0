/*
 * Starts agent turns and keeps the chat items and usage sums that go with them. start_agent_turn
 * snapshots what the worker needs into a TurnStart and gives it to the launcher, while the panel
 * holds the AgentTurn with the receiving end of the same channel. The message field, the User item
 * and panel.turn change only once the launch has succeeded, so a failed start adds just an Error
 * item.
 */
#include "app/editor/panels/agent/agent_turn.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/agent_worker.h"
#include "app/jobs/interface_wake.h"
#include "ui/context.h"
#include "app/editor/panels/agent/turn_context.h"
#include "vl_core/log.h"
#include "vl_core/unicode.h"
#include "vl_services/device_id.h"

namespace vorelle::agent {

void UsageTotals::add(const vl_agent::Usage& u) {
  input += u.input_tokens;
  output += u.output_tokens;
  cache_read += u.cache_read_input_tokens;
  cache_creation += u.cache_creation_input_tokens;
  cost += u.cost;
}

// The fallback for a missing path is cached too, so the path is looked up once for as long as the
// cache stays filled.
const vl_agent::ModelChoice& AgentPanel::model_choice() {
  if (!model_choice_cache) {
    const auto path = vl_backend::data_file_path(vl_agent::kAgentFileName);
    model_choice_cache = path ? vl_agent::read_model_choice(*path) : vl_agent::ModelChoice(vl_agent::kAutoModel);
  }
  return *model_choice_cache;
}

void report_failure(AgentPanel& panel, std::string text) {
  vl::log::warn("vorelle::agent", text);
  panel.items.push_back({ChatItem::Kind::Error, std::move(text)});
}

void add_tool_step(AgentPanel& panel, std::string text, bool failed) {
  if (failed) vl::log::warn("vorelle::agent", "tool step failed: " + text);
  panel.items.push_back({ChatItem::Kind::ToolStep, std::move(text), failed});
}

void start_agent_turn(AgentPanel& panel, const editor::EditorView& view, ui::Context& ctx, std::string request) {
  const std::string prompt(vl::unicode::trim(request));
  if (prompt.empty() || panel.running()) return;
  const vl_agent::ModelChoice model = panel.model_choice();
  auto endpoint = agents::endpoint_from(panel.endpoint);
  if (!endpoint) {
    report_failure(panel, std::move(endpoint.error()));
    return;
  }

  // The closure holds the shared signal by value instead of `ctx`, so the worker can still call it
  // after this frame has ended.
  std::shared_ptr<ui::RepaintSignal> signal = ctx.repaint_signal();
  auto repaint = [signal] {
    if (signal) signal->request();
  };
  vl_agent::tools::ToolContext context = tool_context(view, panel.answer_history, repaint);

  auto [tx, rx] = jobs::job_channel<vl_agent::AgentEvent>();
  AgentTurn turn{view.project().clone(), view.project().clone(), std::move(rx)};
  // `stop` copies the shared pointer, so request_stop on the panel's turn reaches the worker even
  // after `turn` is moved into the panel.
  TurnStart start{.context = std::move(context),
                  .sender = std::move(tx),
                  .endpoint = std::move(*endpoint),
                  .model_choice = model,
                  .conversation = panel.conversation,
                  .request = prompt,
                  .editor_context = editor_context(view),
                  .stop = turn.stop,
                  .repaint = repaint,
                  .transport = {}};
  const bool started = panel.launch ? panel.launch(std::move(start)) : start_worker_thread(std::move(start));
  if (!started) {
    report_failure(panel, std::string(kNoWorkerThread));
    return;
  }
  panel.message.clear();
  panel.items.push_back({ChatItem::Kind::User, prompt});
  panel.turn.emplace(std::move(turn));
}

}  // namespace vorelle::agent
