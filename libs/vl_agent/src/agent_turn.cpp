/*
 * Runs one user request to its end: ask the model, carry out the tool calls in its reply, send the
 * results back, and repeat until a reply asks for no more. `run` owns the loop and its limits,
 * `answer` reads one reply, and `run_calls` executes its tools against the shared context.
 * Progress leaves as events on the way, while the conversation is handed back at the end, on
 * failure as well.
 */
#include "vl_agent/agent_turn.h"

#include "vl_agent/agent_request.h"
#include "vl_agent/project_document.h"
#include "vl_core/unicode.h"

namespace vl_agent {

namespace pj = vl_json;

namespace {

// Lives for a single run: it owns the conversation, which `run` moves out at the end, and only
// refers to the context, stop flag and peers, which must outlive it.
class Turn {
 public:
  Turn(Conversation conversation, tools::ToolContext& context, const std::atomic<bool>& stop, const TurnPeers& peers)
      : conversation_(std::move(conversation)), context_(context), stop_(stop), peers_(peers) {}

  Conversation run(std::string_view prompt, std::string_view editor_context) {
    add_user_content(conversation_, request_blocks(prompt, editor_context));
    context_.request_text = std::string(prompt);
    for (int steps = 0;;) {
      // Only replies that arrived are counted. The limit ends a model that keeps calling tools,
      // and is tested before a request is paid for.
      if (steps >= kStepLimit) {
        notice("Stopped after " + std::to_string(kStepLimit) + " steps. Ask again to continue.");
        break;
      }
      // The flag is read here and again before a reply's calls run, not between calls: a batch
      // that has started is finished.
      if (stop_) {
        notice(std::string(kStopped));
        break;
      }
      auto reply = client::send(peers_.endpoint, peers_.model, build_request(conversation_), peers_.transport);
      if (!reply) {
        // A failed request becomes a notice; the conversation so far, with the user's message, is
        // still returned.
        notice(std::move(reply.error()));
        break;
      }
      ++steps;
      if (!answer(*reply)) break;
    }
    return std::move(conversation_);
  }

 private:
  void send(AgentEvent::Text e) { emit(AgentEvent{std::move(e)}); }
  void notice(std::string text) { emit(AgentEvent{AgentEvent::Notice{std::move(text)}}); }
  void emit(AgentEvent e) {
    // A receiver that went away (the editor closed) drops the event; the turn goes on.
    (void)peers_.events.send(std::move(e));
    if (peers_.repaint) peers_.repaint();
  }

  // Reads one reply into the conversation; true when its tool calls ran and the turn goes on.
  bool answer(const pj::Value& reply) {
    emit(AgentEvent{AgentEvent::Usage{Usage::from_reply(reply)}});
    const pj::Value* content = reply.find("content");
    // A reply without a content array is stored as an empty one, so the lookup below always finds
    // an array.
    pj::Value blocks = content && content->is_array() ? json::array_to_value(content->as_array()) : pj::Value(pj::Array{});
    conversation_.push_back(pj::Object{{"role", "assistant"}, {"content", std::move(blocks)}});
    // `calls` will point into this stored message, not into `reply`; run_calls is done with those
    // pointers before it appends the results.
    const pj::Array& said = conversation_.back().find("content")->as_array();

    std::vector<const pj::Value*> calls;
    for (const pj::Value& block : said) {
      const pj::Value* type = block.find("type");
      if (!type || !type->is_string()) continue;
      if (type->as_string() == "tool_use") calls.push_back(&block);
      const pj::Value* text = block.find("text");
      if (type->as_string() != "text" || !text || !text->is_string()) continue;
      const std::string_view trimmed = vl::unicode::trim(text->as_string());
      if (!trimmed.empty()) send(AgentEvent::Text{std::string(trimmed)});
    }

    const pj::Value* stop_reason = reply.find("stop_reason");
    const std::string_view reason = stop_reason && stop_reason->is_string() ? stop_reason->as_string() : "";
    if (reason == "tool_use" && !calls.empty()) {
      if (stop_) {
        // The API refuses a conversation in which a tool call has no result, so calls that will
        // not run are answered with a fixed text.
        answer_tool_calls(conversation_, calls, kStoppedBeforeCall);
        notice(std::string(kStopped));
        return false;
      }
      run_calls(calls);
      return true;
    }
    if (reason == "max_tokens") {
      notice(std::string(kCutOff));
      // The last call may be incomplete when the reply was cut, so none is run, but each still
      // needs its result.
      answer_tool_calls(conversation_, calls, kCutOffBeforeCall);
    } else if (reason == "refusal") {
      notice(std::string(kRefused));
    }
    return false;
  }

  // A failed call does not stop the others; its error goes to the model as that call's result.
  void run_calls(const std::vector<const pj::Value*>& calls) {
    bool changed = false;
    std::vector<pj::Value> results;
    results.reserve(calls.size());
    for (const pj::Value* call : calls) {
      const pj::Value* name_value = call->find("name");
      const std::string name(name_value && name_value->is_string() ? name_value->as_string() : "");
      const pj::Value* input = call->find("input");
      auto result = peers_.run_tool(context_, name, input ? *input : pj::Value());
      if (!result) {
        emit(AgentEvent{AgentEvent::ToolStep{name + ": " + result.error(), true}});
        results.push_back(tool_error_block(*call, result.error()));
        continue;
      }
      changed = changed || result->project_changed;
      emit(AgentEvent{AgentEvent::ToolStep{result->summary, false}});
      results.push_back(tool_result_block(*call, *result));
    }
    // Sent once for the whole batch, as a clone, so later tools cannot alter what the receiver
    // holds. It precedes the seek, whose time belongs to the edited timeline.
    if (changed) emit(AgentEvent{AgentEvent::ProjectEdited{context_.project.clone()}});
    if (context_.seek_time) {
      const double ms = *context_.seek_time;
      // Cleared so the next batch does not seek again.
      context_.seek_time.reset();
      emit(AgentEvent{AgentEvent::Seek{ms}});
    }
    std::vector<EditorRequest> requests = std::move(context_.editor_requests);
    // A moved-from vector has no guaranteed content, hence the explicit clear.
    context_.editor_requests.clear();
    for (EditorRequest& r : requests) emit(AgentEvent{AgentEvent::EditorRequest{std::move(r)}});
    add_user_content(conversation_, std::move(results));
  }

  Conversation conversation_;
  tools::ToolContext& context_;
  const std::atomic<bool>& stop_;
  const TurnPeers& peers_;
};

}  // namespace

Conversation run_turn(Conversation conversation, tools::ToolContext& context, std::string_view prompt,
                      std::string_view editor_context, const std::atomic<bool>& stop, const TurnPeers& peers) {
  return Turn(std::move(conversation), context, stop, peers).run(prompt, editor_context);
}

}  // namespace vl_agent
