#pragma once
// Whole agent turns with the real tools against a loopback server in the backend's place: the
// model's replies scripted in order, and what the turn sent and showed gathered afterwards.

#include "vl_agent/agent_turn.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <atomic>
#include <string>
#include <variant>
#include <vector>

namespace vl_agent::testing {

// A model reply of the given content blocks.
inline std::string model_reply(const std::string& blocks, const char* stop_reason) {
  return R"({"model":"claude-sonnet-5-5","content":[)" + blocks + R"(],"stop_reason":")" + stop_reason +
         R"(","usage":{"input_tokens":10,"output_tokens":2}})";
}
inline std::string tool_use(const char* id, const char* name, const char* input) {
  return std::string(R"({"type":"tool_use","id":")") + id + R"(","name":")" + name + R"(","input":)" + input + "}";
}
inline std::string done_reply() { return model_reply(R"({"type":"text","text":"Done."})", "end_turn"); }

struct TurnRecord {
  std::vector<vl_json::Value> requests;    // the "request" of every request the turn made
  std::vector<std::string> steps;          // the tool steps' texts, failures marked
  std::vector<vl_project::Project> edits;  // what every ProjectEdited carried
};

// Runs one turn of `prompt` with the real tools on `context`, the server answering with
// `replies` in order (the last one again once they run out).
inline TurnRecord run_scripted_turn(tools::ToolContext& context, const std::vector<std::string>& replies,
                                    std::string_view prompt) {
  vl_http::testing::TestServer server;
  std::atomic<int> served{0};
  server.respond("/agent", [&](const vl_http::testing::Recorded&) {
    const std::size_t i = std::size_t(served++);
    return vl_http::testing::Reply(200, replies[std::min(i, replies.size() - 1)]);
  });
  auto [tx, rx] = vl::channel<AgentEvent>();
  const TurnPeers peers{{server.url("/agent"), "key", std::string(64, 'd')},
                        "claude-sonnet-5-5",
                        tx,
                        {},
                        tools::run_tool,
                        {[](std::chrono::seconds) {}, 600}};
  const std::atomic<bool> stop{false};
  run_turn({}, context, prompt, "Playhead 0:00.0", stop, peers);
  tx = {};
  TurnRecord out;
  while (auto e = rx.try_recv()) {
    if (auto* step = std::get_if<AgentEvent::ToolStep>(&e->event))
      out.steps.push_back((step->failed ? "failed " : "") + step->text);
    if (auto* edited = std::get_if<AgentEvent::ProjectEdited>(&e->event)) out.edits.push_back(edited->project.clone());
  }
  for (const auto& r : server.requests()) {
    auto body = vl_json::parse(r.body);
    out.requests.push_back(body && body->find("request") ? vl_json::value_clone(*body->find("request"))
                                                         : vl_json::Value());
  }
  return out;
}

// The tool results the request carries last, in call order, as compact text.
inline std::vector<std::string> last_results(const vl_json::Value& request) {
  const vl_json::Value* messages = request.find("messages");
  if (!messages || !messages->is_array() || messages->as_array().empty()) return {};
  std::vector<std::string> results;
  for (const vl_json::Value& block : messages->as_array().back().find("content")->as_array()) {
    if (const vl_json::Value* content = block.find("content")) {
      results.push_back(content->is_string() ? std::string(content->as_string()) : vl_json::print_compact(*content));
    }
  }
  return results;
}

}  // namespace vl_agent::testing
