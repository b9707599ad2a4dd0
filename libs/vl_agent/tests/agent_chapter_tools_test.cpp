// The chapter tools: chapters anchored to the recording or a title card, listed in timeline
// time, and every check made before anything is written.

#include "item_tool_checks.h"
#include "vl_agent/chapter_tools.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <limits>

namespace chapter_tools_test {

namespace pj = vl_json;
namespace tr = vl_project::tracks;
using vl_agent::testing::call_tool;
using vl_agent::testing::expect_refused;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;

// Unparsable text is reported together with the text itself, and an empty Value is returned,
// because a function with a result can't use a fatal assertion.
pj::Value json(std::string_view text) {
  auto v = pj::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : pj::Value();
}

// One slice covering the first 60 s of the recording from its start, so timeline time and
// recording time are the same number in the tests that use it.
ToolContext minute() { return tool_context_of(ProjectBuilder().slice("a", 0, 60000).build()); }

TEST(AgentChapterTools, TimelineTimesAnchorNewChapters) {
  const vl_project::Project p = ProjectBuilder().slice("a", 0, 60000).build();
  const vl_project::Scene* scene = &p.scenes[0];
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The end is exclusive: 60000 is refused although the message names it as the limit. NaN is in
  // the list because every ordered comparison with it is false, so a check written as "below 0 or
  // past the end" would let it through.
  for (double t : {60000.0, -1.0, kNaN})
    EXPECT_EQ(vl_agent::tools::require_timeline_time(scene, "x", t).error(), "start_ms must be on the timeline, 0 to 60000");
  // Without a scene the timeline has length 0, so even time 0 is refused.
  EXPECT_EQ(vl_agent::tools::require_timeline_time(nullptr, "x", 0).error(), "start_ms must be on the timeline, 0 to 0");
  auto a = vl_agent::tools::require_timeline_time(scene, "x", 0);
  auto b = vl_agent::tools::require_timeline_time(scene, "x", 0);
  ASSERT_TRUE(a && b);
  // Two anchors for the same time still get different ids, so chapters at one time can be told
  // apart.
  EXPECT_NE(a->id, b->id);
  EXPECT_FALSE(a->card);
}

TEST(AgentChapterTools, AnEmptyProjectHasNoChaptersYet) {
  ToolContext c = minute();
  auto r = call_tool(c, "get_chapters", "{}");
  ASSERT_TRUE(r) << r.error();
  // An empty list is a successful reply with a warning, not an error. The `youtube` text is part
  // of this tool's reply; the changing tools leave it out, as the removal below shows.
  EXPECT_EQ(r->content, R"({"chapters":[],"youtube":"","warnings":["There are no chapters yet."]})");
  EXPECT_EQ(r->summary, "Read 0 chapters");
  EXPECT_FALSE(r->project_changed);
}

TEST(AgentChapterTools, AddUpdateAndRemove) {
  ToolContext c = minute();
  // A time past the end is refused, not moved back to the end.
  auto added = call_tool(c, "add_chapter", R"({"start_ms":65250.5,"title":"late"})");
  EXPECT_EQ(added.error(), "start_ms must be on the timeline, 0 to 60000");
  added = call_tool(c, "add_chapter", R"({"start_ms":1500.4,"title":"  Intro  "})");
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(added->summary, "Chapter \u201cIntro\u201d at 0:01.5");
  const pj::Value reply = json(added->content);
  const pj::Value& entry = reply.find("chapters")->as_array()[0];
  // The time is rounded to whole milliseconds, 1500.4 to 1500, but remains a floating-point
  // number, hence the printed ".0".
  EXPECT_EQ(pj::print_compact(*entry.find("start_ms")), "1500.0");
  EXPECT_EQ(entry.find("title")->as_string(), "Intro");
  const std::string id(entry.find("id")->as_string());

  auto updated = call_tool(c, "update_chapter", R"({"id":")" + id + R"(","title":" Start ","start_ms":0})");
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_EQ(updated->summary, "Updated chapter \u201cStart\u201d");
  // Read back from the project and not from the reply, to show that the update was stored, under
  // the same id and at the new time.
  const auto stored = tr::read_chapters(c.project.scenes[0]);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].id, id);
  EXPECT_DOUBLE_EQ(stored[0].source_ms, 0);
  // Both fields are optional in an update, so an id alone is accepted, and the call still counts
  // as a change to the project.
  EXPECT_TRUE(call_tool(c, "update_chapter", R"({"id":")" + id + R"("})")->project_changed);

  // Leaving the title out keeps the old one, but an explicit null is taken as a title that is
  // missing.
  expect_refused(c, "update_chapter", R"({"id":")" + id + R"(","title":null})", "`title` is required");
  expect_refused(c, "update_chapter", R"({"id":")" + id + R"(","start_ms":"1"})", "`start_ms` must be a number");
  expect_refused(c, "update_chapter", R"({"id":"zz"})", "no chapter zz");
  expect_refused(c, "remove_chapter", R"({"id":"zz"})", "no chapter zz");
  expect_refused(c, "remove_chapter", R"({})", "`id` is required");
  // add_chapter reads start_ms before the title.
  expect_refused(c, "add_chapter", R"({"title":" "})", "`start_ms` must be a number");
  expect_refused(c, "add_chapter", R"({"start_ms":5})", "`title` is required");

  auto removed = call_tool(c, "remove_chapter", R"({"id":")" + id + R"("})");
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(removed->content, R"({"chapters":[],"warnings":["There are no chapters yet."]})");
  // Removing the last chapter removes the stored key as well; no empty list stays behind.
  EXPECT_FALSE(c.project.scenes[0].extra.contains("vlChapters"));
}

TEST(AgentChapterTools, SetChaptersReplacesTheListOrNothing) {
  ToolContext c = minute();
  // Gives the project a chapter to lose, so that the single chapter found later proves a
  // replacement and not an addition.
  ASSERT_TRUE(call_tool(c, "add_chapter", R"({"start_ms":0,"title":"old"})"));
  expect_refused(c, "set_chapters", R"({"chapters":{}})", "`chapters` must be a list");
  expect_refused(c, "set_chapters", R"([])", "`chapters` must be a list");
  // First error wins, in entry order and title before start_ms; nothing is written.
  expect_refused(c, "set_chapters", R"({"chapters":[{"start_ms":0,"title":"a"},{"title":"b"}]})", "`start_ms` must be a number");
  // Both entries are faulty, and the first has two faults. The answer names the missing title of
  // the first entry, which fixes both orders at once.
  expect_refused(c, "set_chapters", R"({"chapters":[{"start_ms":"x"},{"title":"b"}]})", "`title` is required");
  expect_refused(c, "set_chapters", R"({"chapters":[7]})", "`title` is required");
  expect_refused(c, "set_chapters", R"({"chapters":[{"start_ms":60000,"title":"end"}]})", "start_ms must be on the timeline, 0 to 60000");

  auto one = call_tool(c, "set_chapters", R"({"chapters":[{"start_ms":0,"title":"Only"}]})");
  ASSERT_TRUE(one) << one.error();
  EXPECT_EQ(one->summary, "Set 1 chapters");
  // Fewer than three chapters are accepted and stored; the reply only remarks on it.
  EXPECT_NE(one->content.find("at least 3"), std::string::npos) << one->content;
  ASSERT_EQ(tr::read_chapters(c.project.scenes[0]).size(), 1u);
  EXPECT_EQ(tr::read_chapters(c.project.scenes[0])[0].title, "Only");

  auto none = call_tool(c, "set_chapters", R"({"chapters":[]})");
  ASSERT_TRUE(none) << none.error();
  EXPECT_EQ(none->summary, "Removed the chapters");
  EXPECT_EQ(none->content, R"({"chapters":[],"warnings":["There are no chapters yet."]})");
  EXPECT_FALSE(c.project.scenes[0].extra.contains("vlChapters"));
}

TEST(AgentChapterTools, CutAndTitleCardChapters) {
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 30000).slice("b", 30000, 60000).build());
  ASSERT_TRUE(call_tool(c, "set_chapters",
                        R"({"chapters":[{"start_ms":0,"title":"One"},{"start_ms":35000,"title":"Cut"},{"start_ms":50000,"title":"Three"}]})"));
  // Taken before the cut, because get_chapters no longer lists the chapter afterwards and its id
  // could not be read from there.
  const std::string cut_id = tr::read_chapters(c.project.scenes[0])[1].id;
  // Cut away 30..40 s of the recording: the chapter at 35 s has no place any more.
  c.project.scenes[0].slices[1].source_start_ms = 40000;
  auto listed = call_tool(c, "get_chapters", "{}");
  ASSERT_TRUE(listed) << listed.error();
  const pj::Value reply = json(listed->content);
  ASSERT_EQ(reply.find("chapters")->as_array().size(), 2u);
  EXPECT_EQ(pj::print_compact(*reply.find("cut_chapters")), "1");
  // The second slice now starts at 40 s of the recording and still follows 30 s of timeline, so
  // the chapter at 50 s lands at 30 + (50 - 40) = 40 s. The cut chapter is only counted, not
  // listed.
  EXPECT_EQ(reply.find("youtube")->as_string(), "00:00 One\n00:40 Three");
  EXPECT_EQ(listed->summary, "Read 2 chapters");
  // A chapter whose place was cut away is still stored and can be removed by its id.
  ASSERT_TRUE(call_tool(c, "remove_chapter", R"({"id":")" + cut_id + R"("})"));

  // A chapter on a title card stays at the card's start when the card moves.
  ASSERT_TRUE(call_tool(c, "add_title_card", R"({"content":"Break","index":1,"duration_ms":2000})"));
  // The card takes up 30000 to 32000 on the timeline, so 30500 falls on it and the chapter is tied
  // to the card instead of to a recording time.
  ASSERT_TRUE(call_tool(c, "add_chapter", R"({"start_ms":30500,"title":"Break"})"));
  const auto stored = tr::read_chapters(c.project.scenes[0]);
  // Must be compared before the next card goes in: at index 0 that one pushes this card from slice
  // 1 to slice 2.
  ASSERT_EQ(stored.back().card, c.project.scenes[0].slices[1].id);
  ASSERT_TRUE(call_tool(c, "add_title_card", R"({"content":"Intro","index":0,"duration_ms":1000})"));
  const auto placed = vl_agent::chapters::chapters_on_timeline(c.project.scenes[0]);
  const auto on_card = std::ranges::find(placed, std::string("Break"), &vl_engine::TimelineChapter::title);
  ASSERT_NE(on_card, placed.end());
  // The new card's 1000 ms plus the first slice's 30000 ms. It is not 31500: the 500 ms into the
  // card that add_chapter was given are not kept.
  EXPECT_DOUBLE_EQ(on_card->at_ms, 31000);
}

}  // namespace chapter_tools_test
