// Scripted turns against a loopback server in the backend's place: the events a turn sends, the
// requests it makes and the conversation it hands back.

#include "vl_agent/agent_turn.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_core/overloaded.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

namespace pj = vl_json;
using vl_agent::AgentEvent;
using vl_agent::tools::ToolContext;
using vl_agent::tools::ToolOutput;
using vl_agent::tools::ToolResult;
using vl_http::testing::Reply;

// Joins the text without escaping, so ids and names must not need any.
std::string tool_use(const char* id, const char* name) {
  return std::string(R"({"type":"tool_use","id":")") + id + R"(","name":")" + name + R"(","input":{}})";
}
// `blocks` is the inside of a JSON array: one block, or several joined with commas by the caller.
// The 10 input tokens are what shows up as "usage 10" in the expected events.
std::string reply(const std::string& blocks, const char* stop_reason) {
  return R"({"model":"claude-sonnet-5-5","content":[)" + blocks + R"(],"stop_reason":")" + stop_reason +
         R"(","usage":{"input_tokens":10,"output_tokens":2}})";
}
// The spaces around the text are there on purpose. The event carries "Done." without them, while
// the conversation keeps the block as it was sent.
const std::string kDone = reply(R"({"type":"text","text":" Done. "})", "end_turn");

std::string describe(const AgentEvent& e) {
  // The lambdas must share one return type for `std::visit`, so the ones with a plain literal wrap
  // it in `std::string`. An event kind without a lambda here does not compile.
  return std::visit(
      vl::Overloaded{
          [](const AgentEvent::Text& t) { return "text " + t.text; },
          [](const AgentEvent::ToolStep& s) { return std::string(s.failed ? "failed " : "step ") + s.text; },
          [](const AgentEvent::ProjectEdited& p) { return "edited " + p.project.scenes[0].slices[0].id; },
          [](const AgentEvent::Seek& s) { return "seek " + std::to_string(int(s.ms)); },
          [](const AgentEvent::EditorRequest&) { return std::string("editor request"); },
          [](const AgentEvent::Usage& u) { return "usage " + std::to_string(u.usage.input_tokens); },
          [](const AgentEvent::Notice& n) { return "notice " + n.text; },
          [](const AgentEvent::Finished&) { return std::string("finished"); },
      },
      e.event);
}

// The fake tools: "read" reads, "edit" renames the first slice and reports a change, "fail"
// fails, "stop" reads and sets the stop flag, "seek" sets a target.
struct Tools {
  // Points at the flag of the running turn, which `scripted_turn` owns, and must be set before a
  // "stop" call.
  std::atomic<bool>* stop = nullptr;
  std::vector<std::string> ran;
  ToolResult operator()(ToolContext& c, std::string_view name, const pj::Value&) {
    // Noted before the outcome is decided, so `ran` includes failing calls and its size is the
    // number of the current call.
    ran.emplace_back(name);
    if (name == "fail") return vl::Err(std::string("no such clip"));
    if (name == "edit") {
      // The number tells the edits apart: a second edit in second place leaves "edited2", which
      // shows what state of the project an event carried.
      c.project.scenes[0].slices[0].id = "edited" + std::to_string(ran.size());
      return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Edited");
    }
    // This call, like "seek" and "export", goes on to the last line and answers as an ordinary
    // read. Its effect shows in the flag or the context, not in the result.
    if (name == "stop") *stop = true;
    if (name == "seek") c.seek_time = 1500;
    if (name == "export") c.editor_requests.push_back({vl_agent::EditorRequest::OpenExport{}});
    // The image is given as the raw bytes "foo" and is expected in the conversation as the base64
    // text "Zm9v".
    if (name == "look") return ToolOutput{"[]", "Looked", {"foo"}, false};
    return ToolOutput::read_str(pj::Object{{"ok", true}}, "Read");
  }
};

struct TurnOutcome {
  std::vector<std::string> events;
  std::vector<std::string> bodies;  // the "request" of every request, compact
  vl_agent::Conversation conversation;
  std::vector<std::string> ran;
};

// Runs one turn with the replies in order (the last repeats); `stop_at_request` sets the stop
// flag while that request (counted from 1) is in flight.
TurnOutcome scripted_turn(std::vector<std::string> replies, vl_agent::Conversation conversation = {}, int stop_at_request = 0,
            bool receiver_gone = false) {
  vl_http::testing::TestServer server;
  // The handler sets this flag and counts the requests while this thread is busy in `run_turn`, so
  // both are atomic.
  std::atomic<bool> stop{false};
  std::atomic<int> served{0};
  server.respond("/agent", [&](const vl_http::testing::Recorded&) {
    const int i = served++;
    // Requests are counted from 1 here and `i` from 0, so the default 0 matches none. The flag is
    // set before the reply goes out; the turn still receives that reply and finds the flag set
    // afterwards.
    if (i + 1 == stop_at_request) stop = true;
    // Once the replies are used up the index stays at the last one: with a single reply, request 6
    // also gets index 0. The list must not be empty, since the size minus one would wrap around.
    const std::string& body = replies[std::min<std::size_t>(std::size_t(i), replies.size() - 1)];
    // A reply such as "status 401" is no body but an instruction: the number after the seventh
    // character becomes the HTTP status.
    return body.starts_with("status ") ? Reply(std::stoi(body.substr(7))) : Reply(200, body);
  });
  auto [tx, rx] = vl::channel<AgentEvent>();
  // Closed before the turn starts, so no event of the turn finds a receiver.
  if (receiver_gone) {
    rx.close();
  }
  Tools tools{&stop, {}};
  // The tools are passed by `std::ref` so that the calls are noted in the `tools` object read
  // below and not in a copy. The callback that takes a number of seconds returns at once, so
  // waiting through it costs the tests no time.
  vl_agent::TurnPeers peers{{server.url("/agent"), "key", std::string(64, 'd')},
                            "claude-sonnet-5-5",
                            tx,
                            {},
                            std::ref(tools),
                            {[](std::chrono::seconds) {}, 600}};
  ToolContext context;
  context.project = vl_agent::testing::ProjectBuilder().slice("s", 0, 10000).build();
  TurnOutcome out;
  out.conversation = vl_agent::run_turn(std::move(conversation), context, "make it shorter", "Playhead 0:01.0", stop, peers);
  tx = {};
  // The turn is over, so its events are already queued and `try_recv` can empty the channel
  // without waiting. A closed receiver is not read, which leaves `events` empty.
  if (!receiver_gone)
    while (auto e = rx.try_recv()) out.events.push_back(describe(*e));
  for (const auto& r : server.requests()) {
    auto body = pj::parse(r.body);
    // A body that does not parse is kept as "?", so the number of bodies still equals the number
    // of requests.
    out.bodies.push_back(body ? pj::print_compact(*body->find("request")) : "?");
  }
  out.ran = tools.ran;
  return out;
}

std::string last_message(const TurnOutcome& o) { return pj::print_compact(o.conversation.back()); }

// The effects of a step are reported once, after its calls. Two edits give two step events but a
// single "edited edited2" with the final project, followed by the seek and the editor request,
// before the next request's usage.
TEST(AgentTurn, ScriptedTurns) {
  // White-space text sends no text event but stays in the conversation. The stop reason "tool_use"
  // without a call ends the turn after one request instead of asking again. A reply with neither
  // content nor stop reason also ends it and leaves an empty assistant message.
  const struct {
    const char* what;
    std::vector<std::string> replies;
    int stop_at_request;
    std::vector<std::string> events;
    std::size_t requests;
    const char* last;  // the conversation's last message
  } cases[] = {
      {"white-space text",
       {reply(R"({"type":"text","text":" \n\t "})", "end_turn")},
       0,
       {"usage 10"},
       1,
       R"({"role":"assistant","content":[{"type":"text","text":" \n\t "}]})"},
      {"tool_use without a call",
       {reply(R"({"type":"text","text":"Hm"})", "tool_use")},
       0,
       {"usage 10", "text Hm"},
       1,
       R"({"role":"assistant","content":[{"type":"text","text":"Hm"}]})"},
      {"three calls, the second failing",
       {reply(tool_use("a", "read") + "," + tool_use("b", "fail") + "," + tool_use("c", "read"), "tool_use"), kDone},
       0,
       {"usage 10", "step Read", "failed fail: no such clip", "step Read", "usage 10", "text Done."},
       2,
       R"({"role":"assistant","content":[{"type":"text","text":" Done. "}]})"},
      {"two changing calls",
       {reply(tool_use("a", "edit") + "," + tool_use("b", "edit") + "," + tool_use("c", "seek") + "," +
                  tool_use("d", "export"),
              "tool_use"),
        kDone},
       0,
       {"usage 10", "step Edited", "step Edited", "step Read", "step Read", "edited edited2", "seek 1500",
        "editor request", "usage 10", "text Done."},
       2,
       nullptr},
      {"stop during the calls",
       {reply(tool_use("a", "stop") + "," + tool_use("b", "read") + "," + tool_use("c", "read"), "tool_use")},
       0,
       {"usage 10", "step Read", "step Read", "step Read", "notice Stopped."},
       1,
       R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"a","content":"{\"ok\":true}"},)"
       R"({"type":"tool_result","tool_use_id":"b","content":"{\"ok\":true}"},)"
       R"({"type":"tool_result","tool_use_id":"c","content":"{\"ok\":true}"}]})"},
      {"stop during a request",
       {reply(tool_use("a", "read") + "," + tool_use("b", "read"), "tool_use")},
       1,
       {"usage 10", "notice Stopped."},
       1,
       R"({"role":"user","content":[)"
       R"({"type":"tool_result","tool_use_id":"a","content":"Stopped by the user before this call ran.","is_error":true},)"
       R"({"type":"tool_result","tool_use_id":"b","content":"Stopped by the user before this call ran.","is_error":true}]})"},
      {"max_tokens with two calls",
       {reply(R"({"type":"text","text":"Cutting"},)" + tool_use("a", "read") + "," + tool_use("b", "edit"), "max_tokens")},
       0,
       {"usage 10", "text Cutting", "notice The reply was too long and was cut off. Try a smaller request."},
       1,
       R"({"role":"user","content":[)"
       R"({"type":"tool_result","tool_use_id":"a","content":"The reply was cut off before this call could run.","is_error":true},)"
       R"({"type":"tool_result","tool_use_id":"b","content":"The reply was cut off before this call could run.","is_error":true}]})"},
      {"refusal",
       {reply(R"({"type":"text","text":"No."})", "refusal")},
       0,
       {"usage 10", "text No.", "notice Claude declined this request. Try rewording it."},
       1,
       R"({"role":"assistant","content":[{"type":"text","text":"No."}]})"},
      {"no content, no stop reason", {R"({"usage":{}})"}, 0, {"usage 0"}, 1, R"({"role":"assistant","content":[]})"},
  };
  // A stop set by a tool does not break off its step: the calls after it still run, and no further
  // request follows. A stop set during a request, or a reply cut off by "max_tokens", runs none of
  // the calls. Each call then gets an error result instead, because the API rejects a conversation
  // in which a `tool_use` has no matching `tool_result`.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TurnOutcome o = scripted_turn(c.replies, {}, c.stop_at_request);
    EXPECT_EQ(o.events, c.events);
    EXPECT_EQ(o.bodies.size(), c.requests);
    // The row without an expected message is about the events, so its conversation is not
    // compared.
    if (c.last) {
      EXPECT_EQ(last_message(o), c.last);
    }
  }
}

TEST(AgentTurn, ToolResultsOfAStepFormOneUserMessageInCallOrder) {
  const TurnOutcome o =
      scripted_turn({reply(tool_use("a", "read") + "," + tool_use("b", "fail") + "," + tool_use("c", "look"), "tool_use"), kDone});
  // The four messages are the prompt, the reply with the calls, their results and the closing
  // reply.
  ASSERT_EQ(o.conversation.size(), 4u);
  // A failed call adds `is_error`, and a successful one leaves the key out. A result with an image
  // turns its content from a string into a list, with the text block ahead of the image.
  EXPECT_EQ(pj::print_compact(o.conversation[2]),
            R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"a","content":"{\"ok\":true}"},)"
            R"({"type":"tool_result","tool_use_id":"b","content":"no such clip","is_error":true},)"
            R"({"type":"tool_result","tool_use_id":"c","content":[{"type":"text","text":"[]"},)"
            R"({"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":"Zm9v"}}]}]})");
  // The second request carries the first step whole: request, reply and results.
  ASSERT_EQ(o.bodies.size(), 2u);
  auto second = pj::parse(o.bodies[1]);
  ASSERT_TRUE(second);
  // Three messages, because the closing reply is the answer to this very request and not yet part
  // of it.
  EXPECT_EQ(second->find("messages")->as_array().size(), 3u);
  EXPECT_EQ(second->find("model")->as_string(), "claude-sonnet-5-5");
  // The prompt and the state of the editor travel as two text blocks of one message; the joining
  // of prompts further down counts on these two.
  EXPECT_EQ(pj::print_compact(o.conversation[0]),
            R"({"role":"user","content":[{"type":"text","text":"make it shorter"},)"
            R"({"type":"text","text":"<editor>Playhead 0:01.0</editor>"}]})");
}

TEST(AgentTurn, ThirtyStepsThenTheLimitAndNoThirtyFirstRequest) {
  // The only reply asks for a tool and is repeated for each request, so nothing but the step limit
  // can end this turn.
  const TurnOutcome o = scripted_turn({reply(tool_use("a", "read"), "tool_use")});
  EXPECT_EQ(o.bodies.size(), 30u);
  EXPECT_EQ(o.ran.size(), 30u);
  ASSERT_FALSE(o.events.empty());
  EXPECT_EQ(o.events.back(), "notice Stopped after 30 steps. Ask again to continue.");
  // The calls of the thirtieth step still run and their results close the conversation. No call is
  // left open, so a later prompt can carry on from here.
  EXPECT_EQ(last_message(o), R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"a","content":"{\"ok\":true}"}]})");
}

TEST(AgentTurn, AFailedRequestLeavesTheRequestForTheNextPromptToJoin) {
  const TurnOutcome failed = scripted_turn({"status 401"});
  EXPECT_EQ(failed.events, (std::vector<std::string>{"notice Claude returned an error (401)."}));
  // The prompt stays although no reply came, and no usage event was sent for the failed request.
  ASSERT_EQ(failed.conversation.size(), 1u);
  // Starts on a new server with the conversation of the failed turn, as the next prompt of a user
  // would.
  const TurnOutcome next = scripted_turn({kDone}, failed.conversation);
  ASSERT_EQ(next.bodies.size(), 1u);
  auto request = pj::parse(next.bodies[0]);
  ASSERT_TRUE(request);
  const pj::Array& messages = request->find("messages")->as_array();
  // The new prompt joins the user message that is still unanswered instead of adding a second one
  // after it: two blocks from each prompt make four in one message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].find("content")->as_array().size(), 4u);
}

TEST(AgentTurn, AReceiverThatWentAwayDoesNotEndTheTurn) {
  const TurnOutcome o = scripted_turn({reply(tool_use("a", "edit"), "tool_use"), kDone}, {}, 0, true);
  EXPECT_TRUE(o.events.empty());
  // The tool ran and its result went out with a second request, so the turn took its full course
  // and the conversation ends with the closing reply, although nobody received the events.
  EXPECT_EQ(o.bodies.size(), 2u);
  EXPECT_EQ(o.ran, (std::vector<std::string>{"edit"}));
  EXPECT_EQ(last_message(o), R"({"role":"assistant","content":[{"type":"text","text":" Done. "}]})");
}

}  // namespace
