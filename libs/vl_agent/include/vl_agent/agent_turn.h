#pragma once
// One agent turn, from the user's request to the model's last answer, on a worker thread: each
// step sends the conversation to the model, shows the reply's text, runs its tool calls on the
// turn's copy of the project and answers them, until the model ends the turn or a limit, an
// error or the user's stop does. The interface learns everything through AgentEvents.

#include "vl_agent/agent_client.h"
#include "vl_agent/conversation.h"
#include "vl_agent/tool_context.h"
#include "vl_agent/tool_entry.h"
#include "vl_core/channel.h"
#include "vl_project/project.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace vl_agent {

struct AgentEvent {
  struct Text {
    std::string text;
  };
  struct ToolStep {
    std::string text;  // the tool's summary, or "{name}: {error}"
    bool failed = false;
  };
  struct ProjectEdited {
    vl_project::Project project;
  };
  struct Seek {
    double ms = 0;
  };
  struct EditorRequest {
    vl_agent::EditorRequest request;
  };
  struct Usage {
    vl_agent::Usage usage;
  };
  struct Notice {
    std::string text;  // why the turn ended, when the model did not end it
  };
  struct Finished {
    Conversation conversation;
  };
  std::variant<Text, ToolStep, ProjectEdited, Seek, EditorRequest, Usage, Notice, Finished> event;
};

inline constexpr int kStepLimit = 30;
inline constexpr std::string_view kStopped = "Stopped.";
inline constexpr std::string_view kRefused = "Claude declined this request. Try rewording it.";
inline constexpr std::string_view kCutOff = "The reply was too long and was cut off. Try a smaller request.";

// What the turn talks to; tests replace the tool runner and the client's transport.
struct TurnPeers {
  AgentEndpoint endpoint;
  std::string model;  // resolved once, the same for every step
  vl::Sender<AgentEvent> events;
  std::function<void()> repaint;  // after every event; may be empty
  std::function<tools::ToolResult(tools::ToolContext&, std::string_view, const vl_json::Value&)> run_tool =
      tools::run_tool;
  client::Transport transport;
};

// Runs the turn and returns the conversation however it ended; sends no Finished (the worker
// does, with this result).
Conversation run_turn(Conversation conversation, tools::ToolContext& context, std::string_view prompt,
                      std::string_view editor_context, const std::atomic<bool>& stop, const TurnPeers& peers);

}  // namespace vl_agent
