#pragma once
// The agent panel's state that the editor carries, the running turn and the messages its
// worker sends. The editor's per-frame update drains the turn's channel (agent_results).

#include "vl_core/channel.h"
#include "vl_project/project.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::agent {


namespace msg {
struct Text { std::string text; };
struct ToolStep { std::string summary; bool failed = false; };
struct ProjectUpdate { vl_project::Project project; };
struct Seek { double ms = 0; };
struct OpenExport {};
struct Transcribe { std::optional<std::string> language; };
struct Usage { std::uint64_t input = 0, output = 0, cache_read = 0, cache_creation = 0; };
struct Error { std::string text; };
struct Done { vl_json::Array conversation; };
}  // namespace msg

using AgentMsg = std::variant<msg::Text, msg::ToolStep, msg::ProjectUpdate, msg::Seek, msg::OpenExport,
                              msg::Transcribe, msg::Usage, msg::Error, msg::Done>;

struct AgentTurn {
  vl_project::Project at_start;
  vl_project::Project last_applied;  // what the agent last put into the editor
  vl::Receiver<AgentMsg> receiver;
  std::stop_source cancel{};  // the turn's stop request, to the worker as a token
  bool stopped_by_hand_edit = false;
};

enum class EntryKind : std::uint8_t { Assistant, ToolStep, Error, Notice };
struct Entry {
  EntryKind kind = EntryKind::Assistant;
  std::string text;  // the summary of a tool step
  bool failed = false;
  friend bool operator==(const Entry&, const Entry&) = default;
};

struct UsageTotals {
  std::uint64_t input = 0, output = 0, cache_read = 0, cache_creation = 0;
  friend bool operator==(const UsageTotals&, const UsageTotals&) = default;
};

// What a turn's worker is given.
struct TurnStart {
  vl_project::Project project;
  vl_json::Array conversation;
  std::vector<vl_project::Project> answer_history;
  std::string request;
  vl::Sender<AgentMsg> sender;
  std::stop_token cancel;
};

struct AgentPanel {
  std::optional<AgentTurn> turn;
  vl_json::Array conversation;  // Messages-API messages
  std::vector<Entry> entries;
  std::string message;              // the message field
  std::deque<std::string> queue;    // requests typed while a turn runs, oldest first
  bool hold_queue = false;
  bool focus_request = false;
  std::vector<vl_project::Project> answer_history;  // the project before each answer that changed it
  UsageTotals usage;
  // Runs a started turn on its worker thread. The agent conversation installs its loop here;
  // without one the turn's channel closes at once and the turn ends as stopped.
  std::function<void(TurnStart)> launch;

  bool running() const { return turn.has_value(); }
};

// Starts a turn on the request with two copies of the editor's project, a fresh channel and a
// fresh stop source, and records it as running.
void start_agent_turn(AgentPanel& panel, const editor::EditorView& view, ui::Context& ctx, std::string request);

}  // namespace vorelle::agent
