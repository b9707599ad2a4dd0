// undo_answers over the chat's snapshots, and transcribe and open_export, which only queue
// requests for the editor.

#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"

#include <gtest/gtest.h>

namespace {

using vl_agent::EditorRequest;
using vl_agent::testing::call_tool;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;

// The working project is 10 s long; snapshot k (oldest first) is (k + 1) * 1000 ms long.
ToolContext with_snapshots(int count) {
  // The slice is named "now", an id no snapshot uses, so a test can tell an untouched project from
  // a restored one by the first slice's id alone.
  ToolContext c = tool_context_of(ProjectBuilder().slice("now", 0, 10000).build());
  // Ids and lengths both grow with k, so the restored id and the reported durationMs point to the
  // same snapshot: with three of them, s2 is 3000 ms long and is the newest.
  for (int k = 0; k < count; ++k)
    c.answer_snapshots.push_back(ProjectBuilder().slice("s" + std::to_string(k), 0, (k + 1) * 1000.0).build());
  return c;
}

// Undoing n answers restores the n-th snapshot from the newest end. The count loses its fraction
// and is held between 1 and the number of snapshots: with three, 2.9 becomes 2, which restores s1
// (2000 ms) and leaves one. A true `all` wins before `count` is looked at, so the text "x" beside
// it does no harm, while `all` given as the text "true" counts as not given.
TEST(AgentAnswerUndo, CountsAndAllPickTheSnapshot) {
  const struct {
    int snapshots;
    const char* input;
    const char* content;
    const char* summary;
    const char* restored;  // the first slice's id afterwards
  } cases[] = {
      {2, "{}", R"({"undone":1,"durationMs":2000.0,"answersToUndo":1})", "Undid your last answer", "s1"},
      {3, R"({"count":0})", R"({"undone":1,"durationMs":3000.0,"answersToUndo":2})", "Undid your last answer", "s2"},
      {3, R"({"count":-3})", R"({"undone":1,"durationMs":3000.0,"answersToUndo":2})", "Undid your last answer", "s2"},
      {3, R"({"count":2.9})", R"({"undone":2,"durationMs":2000.0,"answersToUndo":1})", "Undid your last 2 answers", "s1"},
      {3, R"({"count":10})", R"({"undone":3,"durationMs":1000.0,"answersToUndo":0})", "Undid your last 3 answers", "s0"},
      {3, R"({"count":1e300})", R"({"undone":3,"durationMs":1000.0,"answersToUndo":0})", "Undid your last 3 answers",
       "s0"},
      {3, R"({"all":true,"count":"x"})", R"({"undone":3,"durationMs":1000.0,"answersToUndo":0})",
       "Undid your last 3 answers", "s0"},
      {3, R"({"all":false,"count":2})", R"({"undone":2,"durationMs":2000.0,"answersToUndo":1})",
       "Undid your last 2 answers", "s1"},
      {3, R"({"all":"true"})", R"({"undone":1,"durationMs":3000.0,"answersToUndo":2})", "Undid your last answer", "s2"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    // A fresh context for every row, because a successful call uses up snapshots and would shift
    // the next row's numbers.
    ToolContext c = with_snapshots(k.snapshots);
    auto r = call_tool(c, "undo_answers", k.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content, k.content);
    EXPECT_EQ(r->summary, k.summary);
    EXPECT_TRUE(r->project_changed);
    EXPECT_EQ(c.project.scenes[0].slices[0].id, k.restored);
  }
}

// A restored snapshot leaves the list together with the newer ones, so a second call continues
// from there: s1 first, then s0, then an error.
TEST(AgentAnswerUndo, EachCallGoesFurtherBackUntilNothingIsLeft) {
  ToolContext c = with_snapshots(2);
  ASSERT_TRUE(call_tool(c, "undo_answers", "{}"));
  EXPECT_EQ(c.project.scenes[0].slices[0].id, "s1");
  auto r = call_tool(c, "undo_answers", "{}");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"undone":1,"durationMs":1000.0,"answersToUndo":0})");
  EXPECT_EQ(c.project.scenes[0].slices[0].id, "s0");
  // With an empty list the tool answers before it reads `count`, so the text "x" gets the same
  // message as no argument. The last restored project stays in place.
  for (const char* input : {"{}", R"({"count":"x"})"}) {
    r = call_tool(c, "undo_answers", input);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "there is nothing of yours to undo in this chat");
    EXPECT_EQ(c.project.scenes[0].slices[0].id, "s0");
  }
  // While snapshots remain, a count of the wrong kind is an error, and it must come before any
  // change: both snapshots and the working project are still there afterwards.
  ToolContext bad = with_snapshots(2);
  EXPECT_EQ(call_tool(bad, "undo_answers", R"({"count":"2"})").error(), "`count` must be a number");
  EXPECT_EQ(bad.answer_snapshots.size(), 2u);
  EXPECT_EQ(bad.project.scenes[0].slices[0].id, "now");
}

TEST(AgentAnswerUndo, TranscribeAndExportOnlyQueueEditorRequests) {
  // No host is set here, which is how these two tools know there is no editor. They must refuse
  // without leaving a request behind.
  ToolContext bare = with_snapshots(0);
  for (const char* name : {"transcribe", "open_export"}) {
    auto r = call_tool(bare, name, "{}");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "not available here (no editor)");
  }
  EXPECT_TRUE(bare.editor_requests.empty());

  ToolContext c = with_snapshots(0);
  auto host = std::make_shared<vl_agent::testing::FakeHost>();
  c.host = host;
  const vl_project::Project before = c.project.clone();
  // The language is trimmed. Blank text, a number and a missing key all succeed and queue a
  // request without a language.
  for (const char* input : {R"({"language":"  de "})", R"({"language":"   "})", R"({"language":7})", "{}"}) {
    auto r = call_tool(c, "transcribe", input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content,
              R"({"started":true,"note":"Transcribing runs in the background; the transcript is not available in this turn."})");
    EXPECT_EQ(r->summary, "Started transcribing");
    EXPECT_FALSE(r->project_changed);
  }
  // Two equal calls must queue two requests; nothing is merged.
  for (int i = 0; i < 2; ++i) {
    auto r = call_tool(c, "open_export", "{}");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content, R"({"ok":true})");
    EXPECT_EQ(r->summary, "Opened the export dialog");
    EXPECT_FALSE(r->project_changed);
  }
  // Order matters in this comparison: the four transcribe requests in the order of their inputs,
  // then the two exports.
  const std::vector<EditorRequest> expected = {
      {EditorRequest::Transcribe{"de"}}, {EditorRequest::Transcribe{}}, {EditorRequest::Transcribe{}},
      {EditorRequest::Transcribe{}},     {EditorRequest::OpenExport{}}, {EditorRequest::OpenExport{}}};
  EXPECT_EQ(c.editor_requests, expected);
  EXPECT_EQ(c.project, before);
  // The host only has to be present: the requests wait in the context and the tools make no call
  // on it.
  EXPECT_TRUE(host->calls.empty());
}

}  // namespace
