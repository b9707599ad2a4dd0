// Whole turns with the real tools on a package with a real recording, against a loopback server in
// the backend's place: the model reads, edits and undoes, and the package keeps what it did.

#include "package_fixture.h"
#include "vl_agent/agent_turn.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_http/testing/test_server.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <variant>
#include <vector>

namespace end_to_end {

namespace pj = vl_json;
using vl_agent::AgentEvent;
using vl_agent::tools::ToolContext;

// A model reply of the given content blocks.
std::string reply(const std::string& blocks, const char* stop_reason) {
  return R"({"model":"claude-sonnet-5-5","content":[)" + blocks + R"(],"stop_reason":")" + stop_reason +
         R"(","usage":{"input_tokens":10,"output_tokens":2}})";
}
std::string call(const char* id, const char* name, const char* input) {
  return std::string(R"({"type":"tool_use","id":")") + id + R"(","name":")" + name + R"(","input":)" + input + "}";
}
const std::string kDone = reply(R"({"type":"text","text":"Done."})", "end_turn");

struct Turn {
  std::vector<pj::Value> requests;  // the "request" of every request the turn made
  std::vector<std::string> steps;   // the tool steps' texts, failures marked
  std::vector<vl_project::Project> edits;  // what every ProjectEdited carried
};

// Runs one turn with the real tools on `context`, the server answering with `replies` in order.
Turn run(ToolContext& context, const std::vector<std::string>& replies) {
  vl_http::testing::TestServer server;
  std::atomic<int> served{0};
  server.respond("/agent", [&](const vl_http::testing::Recorded&) {
    const std::size_t i = std::size_t(served++);
    return vl_http::testing::Reply(200, replies[std::min(i, replies.size() - 1)]);
  });
  auto [tx, rx] = vl::channel<AgentEvent>();
  const vl_agent::TurnPeers peers{{server.url("/agent"), "key", std::string(64, 'd')},
                                  "claude-sonnet-5-5",
                                  tx,
                                  {},
                                  vl_agent::tools::run_tool,
                                  {[](std::chrono::seconds) {}, 600}};
  const std::atomic<bool> stop{false};
  vl_agent::run_turn({}, context, "make it shorter and zoom in", "Playhead 0:00.0", stop, peers);
  tx = {};
  Turn out;
  while (auto e = rx.try_recv()) {
    if (auto* step = std::get_if<AgentEvent::ToolStep>(&e->event))
      out.steps.push_back((step->failed ? "failed " : "") + step->text);
    if (auto* edited = std::get_if<AgentEvent::ProjectEdited>(&e->event)) out.edits.push_back(edited->project.clone());
  }
  for (const auto& r : server.requests()) {
    auto body = pj::parse(r.body);
    out.requests.push_back(body && body->find("request") ? pj::value_clone(*body->find("request")) : pj::Value());
  }
  return out;
}

// The tool results the request carries last, in call order, as compact text.
std::vector<std::string> last_results(const pj::Value& request) {
  const pj::Value* messages = request.find("messages");
  if (!messages || !messages->is_array() || messages->as_array().empty()) return {};
  std::vector<std::string> results;
  for (const pj::Value& block : messages->as_array().back().find("content")->as_array()) {
    if (const pj::Value* content = block.find("content")) {
      results.push_back(content->is_string() ? std::string(content->as_string()) : pj::print_compact(*content));
    }
  }
  return results;
}

double duration_ms(const vl_project::Project& p) {
  return vl_engine::timeline::timeline_end(vl_engine::timeline::build_segments(p.scenes.front().slices));
}

ToolContext context_of(const vl_project::ProjectPackage& package) {
  ToolContext context;
  context.project = package.project.clone();
  return context;
}

TEST(AgentEndToEnd, ATurnReadsCutsZoomsAndPatchesAndTheSavedPackageKeepsIt) {
  const auto folder = vl_session::testing::make_package("agent_end_to_end", false);
  auto package = vl_project::open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  const vl_project::Project before = package->project.clone();
  ASSERT_EQ(duration_ms(before), 3000.0);

  ToolContext context = context_of(*package);
  const Turn turn = run(context, {
      reply(call("a", "get_project", "{}"), "tool_use"),
      reply(call("b", "cut", R"({"ranges":[{"start_ms":0,"end_ms":1000}]})") + "," +
                call("c", "add_zoom", R"({"start_ms":500,"end_ms":1500})"),
            "tool_use"),
      reply(call("d", "patch_project", R"({"ops":[{"op":"replace","path":"/config/cursor/size","value":64.0}]})"),
            "tool_use"),
      kDone,
  });

  ASSERT_EQ(turn.requests.size(), 4u);
  EXPECT_EQ(turn.steps, (std::vector<std::string>{"Read the timeline", "Cut 0:00.0 \u2013 0:01.0", "Zoom 1.5\u00d7 0:00.5 \u2013 0:01.5",
                                                  "Changed cursor/size"}));
  // The model read the whole 3 s recording, then saw each edit's result in the next request.
  const auto read = last_results(turn.requests[1]);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_NE(read[0].find(R"("durationMs":3000.0)"), std::string::npos) << read[0];
  const auto edited = last_results(turn.requests[2]);
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[0], R"({"removedMs":1000.0,"durationMs":2000.0})");
  EXPECT_NE(edited[1].find(R"("id":)"), std::string::npos) << edited[1];
  EXPECT_EQ(last_results(turn.requests[3]), (std::vector<std::string>{R"({"ok":true})"}));

  // One ProjectEdited for each step that changed the project: the cut and zoom, then the patch.
  ASSERT_EQ(turn.edits.size(), 2u);
  EXPECT_EQ(duration_ms(turn.edits[0]), 2000.0);
  EXPECT_EQ(turn.edits[0].scenes[0].zooms.size(), before.scenes[0].zooms.size() + 1);
  EXPECT_EQ(turn.edits[0].config.cursor.size, before.config.cursor.size);
  EXPECT_EQ(turn.edits[1], context.project);

  const auto check = [&](const vl_project::Project& p) {
    EXPECT_EQ(duration_ms(p), 2000.0);
    ASSERT_EQ(p.scenes[0].zooms.size(), before.scenes[0].zooms.size() + 1);
    EXPECT_NE(edited[1].find(p.scenes[0].zooms.back().id), std::string::npos) << edited[1];
    EXPECT_EQ(p.scenes[0].zooms.back(), context.project.scenes[0].zooms.back());
    EXPECT_EQ(p.config.cursor.size, 64.0);
  };
  check(context.project);
  package->project = context.project.clone();
  ASSERT_TRUE(vl_project::save_project(*package));
  auto reopened = vl_project::open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  check(reopened->project);

  // A second turn, holding the first turn's starting point as its earlier answer, undoes it.
  ToolContext again = context_of(*reopened);
  again.answer_snapshots.push_back(before.clone());
  const Turn undo = run(again, {reply(call("e", "undo_answers", "{}"), "tool_use"), kDone});
  ASSERT_EQ(undo.requests.size(), 2u);
  EXPECT_EQ(undo.steps, (std::vector<std::string>{"Undid your last answer"}));
  EXPECT_EQ(last_results(undo.requests[1]),
            (std::vector<std::string>{R"({"undone":1,"durationMs":3000.0,"answersToUndo":0})"}));
  ASSERT_EQ(undo.edits.size(), 1u);
  EXPECT_EQ(again.project, before);
  EXPECT_EQ(undo.edits[0], before);
}

}  // namespace end_to_end
