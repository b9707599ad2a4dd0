#pragma once
// The agent panel's state that the editor carries, the running turn and what its worker is
// given. The editor's per-frame update drains the turn's channel (agent_results).

#include "app/agents/agents.h"
#include "app/editor/panels/agent/chat_layout.h"
#include "vl_agent/agent_client.h"
#include "vl_agent/agent_turn.h"
#include "vl_agent/conversation.h"
#include "vl_agent/model_choice.h"
#include "vl_agent/tool_context.h"
#include "vl_core/channel.h"
#include "vl_project/project.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// The running turn as the interface sees it.
struct AgentTurn {
  vl_project::Project at_start;
  vl_project::Project last_applied;  // what the agent last put into the editor
  vl::Receiver<vl_agent::AgentEvent> receiver;
  StopFlag stop = std::make_shared<std::atomic<bool>>(false);  // set by the interface, read by the worker
  bool stopped_by_hand_edit = false;

  void request_stop() const { stop->store(true); }
  bool stop_requested() const { return stop->load(); }
};

// One entry of the conversation view.
struct ChatItem {
  enum class Kind : std::uint8_t { User, Reply, ToolStep, Error, Notice };
  Kind kind = Kind::Reply;
  std::string text;
  bool failed = false;  // a tool step that failed
  friend bool operator==(const ChatItem&, const ChatItem&) = default;
};

// The chat's token counts and estimated cost, summed over every reply.
struct UsageTotals {
  std::uint64_t input = 0, output = 0, cache_read = 0, cache_creation = 0;
  double cost = 0;  // US dollars at list price
  void add(const vl_agent::Usage& u);
  friend bool operator==(const UsageTotals&, const UsageTotals&) = default;
};

// What a turn's worker thread owns: everything copied from the editor at the start, so that the
// worker never touches the editor.
struct TurnStart {
  vl_agent::tools::ToolContext context;
  vl::Sender<vl_agent::AgentEvent> sender;
  vl_agent::AgentEndpoint endpoint;
  vl_agent::ModelChoice model_choice;  // "auto" or a model id, resolved by the worker
  vl_agent::Conversation conversation;
  std::string request;         // trimmed
  std::string editor_context;  // where the playhead is and what is selected
  StopFlag stop;
  std::function<void()> repaint;  // asks the interface for a frame; any thread
  vl_agent::client::Transport transport;
};

struct AgentPanel {
  std::optional<AgentTurn> turn;
  vl_agent::Conversation conversation;  // Messages-API messages
  std::vector<ChatItem> items;
  std::string message;              // the message field
  std::deque<std::string> queue;    // requests typed while a turn runs, oldest first
  bool hold_queue = false;
  bool focus_request = false;
  std::vector<vl_project::Project> answer_history;  // the project before each answer that changed it
  UsageTotals usage;
  std::optional<vl_agent::ModelChoice> model_choice_cache;  // agent.json's choice, read on first use
  ChatLayout layout;  // what the panel's drawing keeps between frames
  // Starts a turn's worker; false when it could not. Empty: a detached thread running
  // run_agent_worker. Tests run turns their own way.
  std::function<bool(TurnStart)> launch;
  // Where requests go; empty: agents::agent_endpoint().
  agents::EndpointSource endpoint;

  bool running() const { return turn.has_value(); }
  // The stored model choice, read from agent.json on first use ("auto" without a data folder).
  const vl_agent::ModelChoice& model_choice();
};

inline constexpr std::string_view kNoWorkerThread = "Could not start the agent: no thread for the turn.";

// Starts a turn on the trimmed request, unless it is blank or a turn runs: the request becomes
// a User item and leaves the message field, and the worker gets copies of all it needs. Without
// an endpoint or a thread, an Error item says why and the message field keeps its text.
// Shows a failure in the chat and writes it to the log, where every other failure goes too.
void report_failure(AgentPanel& panel, std::string text);
// A tool step of the turn; one that failed is logged as well.
void add_tool_step(AgentPanel& panel, std::string text, bool failed);

void start_agent_turn(AgentPanel& panel, const editor::EditorView& view, ui::Context& ctx, std::string request);

}  // namespace vorelle::agent
