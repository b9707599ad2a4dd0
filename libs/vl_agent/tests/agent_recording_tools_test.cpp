// get_transcript, get_activity, get_motion and view_frames: recording times placed on the
// timeline through the slices, the ranges (inclusive for words, strict for the rest), the
// notes for missing data and the host's answers passed on.

#include "vl_agent/recording_tools.h"
#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace recording_tools_test {

using vl_agent::MotionSection;
using vl_agent::testing::call_tool;
using vl_agent::testing::FakeHost;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::InputActivity;
using vl_agent::tools::ToolContext;

// Start and end are recording times in milliseconds; the tools turn them into timeline times
// through the slices.
vl_project::TranscriptItem word(std::string text, double start, double end) {
  vl_project::TranscriptItem w;
  w.start_ms = start;
  w.end_ms = end;
  w.text = std::move(text);
  return w;
}

// Source 0-10 s and 20-30 s on a 20 s timeline: source 10-20 s is cut.
ToolContext with_cut() { return tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 20000, 30000).build()); }

// Replaces the context's host with a new fake and returns a pointer to the same object, so a test
// can set its answers and read its call log after the context has taken it.
std::shared_ptr<FakeHost> host_of(ToolContext& c) {
  auto host = std::make_shared<FakeHost>();
  c.host = host;
  return host;
}

// The texts of the words of a get_transcript reply.
std::vector<std::string> word_texts(const std::string& content) {
  std::vector<std::string> out;
  auto reply = vl_json::parse(content);
  if (!reply) return out;
  // Each word in the reply is a list of start, end and text, so the text is at index 2.
  for (const vl_json::Value& w : reply->find("words")->as_array()) out.emplace_back(w.as_array()[2].as_string());
  return out;
}

TEST(AgentRecordingTools, TranscriptWordsAndPausesOnTheTimeline) {
  ToolContext c = with_cut();
  // In the second slice a timeline time is the source time minus 10000, so "after" moves from
  // 20300 to 10300. Pauses are judged before rounding: "again" starts at 3299.9, which is 699.9
  // after "there" ends, so no pause is listed although the reply shows 2600.0 and 3300.0.
  c.transcript_words = {
      word("Hello", 1000, 1500),   word("there", 2200, 2600),  // 700 ms apart: a pause
      word("again", 3299.9, 3500),                              // 699.9 ms apart: none
      word("ends", 9000, 10000),                                // ends where its slice ends
      word("cut", 15000, 20500),   word("straddles", 29000, 31000),  // start or end in a cut part
      word("after", 20300, 20600),                              // 300 ms after "ends" on the timeline
  };
  auto r = call_tool(c, "get_transcript", "{}");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content,
            R"({"words":[[1000.0,1500.0,"Hello"],[2200.0,2600.0,"there"],[3300.0,3500.0,"again"],)"
            R"([9000.0,10000.0,"ends"],[10300.0,10600.0,"after"]],"pauses":[[1500.0,2200.0],[3500.0,9000.0]]})");
  EXPECT_EQ(r->summary, "Read the transcript (5 words)");
  EXPECT_FALSE(r->project_changed);

  // Double speed halves lengths and pauses (1401 source ms apart are 700.25 on the timeline);
  // slices that show the end of a word before its start give it no length.
  ToolContext odd = tool_context_of(ProjectBuilder().slice("a", 5000, 10000).slice("b", 0, 5000, 0.5).build());
  // Slice a puts source 5000 at 0, and slice b starts at 5000 with times halved: "two" starts at
  // 5000 + 1000 / 2 = 5500. "wraps" starts in b at 5000 + 4800 / 2 = 7400 but ends in a at 200, so
  // its end is raised to its start.
  odd.transcript_words = {word("one", 6000, 6500), word("two", 1000, 1999), word("three", 3400, 4000),
                          word("wraps", 4800, 5200)};
  r = call_tool(odd, "get_transcript", "{}");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content,
            R"({"words":[[1000.0,1500.0,"one"],[5500.0,6000.0,"two"],[6700.0,7000.0,"three"],[7400.0,7400.0,"wraps"]],)"
            R"("pauses":[[1500.0,5500.0],[6000.0,6700.0]]})");
}

// A word stays if it ends at or after start_ms and starts at or before end_ms. With 1500 "a" is
// kept, and with 1500.5 it is not. In the reversed range only "b", from 2000 to 2500, both reaches
// 2400 and starts by 2100. A null limit counts as not given.
TEST(AgentRecordingTools, TranscriptRangeEndsAreInclusive) {
  ToolContext c = with_cut();
  c.transcript_words = {word("a", 1000, 1500), word("b", 2000, 2500), word("c", 3000, 3500)};
  const struct {
    const char* input;
    std::vector<std::string> words;
  } cases[] = {
      {R"({"start_ms":1500})", {"a", "b", "c"}},
      {R"({"end_ms":3000})", {"a", "b", "c"}},
      {R"({"start_ms":1500.5,"end_ms":2999.5})", {"b"}},
      {R"({"start_ms":2400,"end_ms":2100})", {"b"}},  // reversed: only what spans both
      {R"({"start_ms":null,"end_ms":999})", {}},
      {"[1]", {"a", "b", "c"}},  // no object: no range
  };
  for (const auto& k : cases) {
    auto r = call_tool(c, "get_transcript", k.input);
    ASSERT_TRUE(r) << k.input << ": " << r.error();
    EXPECT_EQ(word_texts(r->content), k.words) << k.input;
  }
  // Words exist but none is in the range, so the reply has two empty lists and no note. The note
  // is kept for a recording without a transcript.
  auto none = call_tool(c, "get_transcript", R"({"start_ms":5000})");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->content, R"({"words":[],"pauses":[]})");
  EXPECT_EQ(none->summary, "Read the transcript (0 words)");
}

TEST(AgentRecordingTools, NotesForMissingDataAndArgumentErrors) {
  ToolContext c = with_cut();
  // This reply has no `pauses` member, unlike one for a transcript whose words all fall outside
  // the range.
  const std::string no_transcript =
      R"({"words":[],"note":"No transcript. The user can transcribe the recording in the Captions panel."})";
  const std::string no_log =
      R"({"note":"No mouse or keyboard log for this recording (an imported video or an iPhone recording). )"
      R"(Use get_motion and view_frames to find what happens when."})";
  // The note does not depend on the range: with no words at all, the same text is returned for a
  // valid range as for none.
  for (const char* input : {"{}", R"({"start_ms":1000,"end_ms":2000})"}) {
    auto r = call_tool(c, "get_transcript", input);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->content, no_transcript);
    EXPECT_EQ(r->summary, "No transcript yet");
  }
  auto r = call_tool(c, "get_activity", "{}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, no_log);
  EXPECT_EQ(r->summary, "No input log");
  c.activity = InputActivity{};  // a log with nothing in it reads as no log
  r = call_tool(c, "get_activity", "{}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, no_log);

  // Arguments are read before any data is looked at, start_ms first.
  const struct {
    const char* tool;
    const char* input;
    const char* error;
  } errors[] = {
      {"get_transcript", R"({"start_ms":"x"})", "`start_ms` must be a number"},
      {"get_transcript", R"({"start_ms":"x","end_ms":"y"})", "`start_ms` must be a number"},
      {"get_activity", R"({"end_ms":true})", "`end_ms` must be a number"},
      {"get_motion", R"({"start_ms":[1]})", "`start_ms` must be a number"},
  };
  // The context has no transcript, an empty log and no host, so each tool would have something
  // else to report. Getting the argument error shows that the input is read first.
  for (const auto& e : errors) {
    auto failed = call_tool(c, e.tool, e.input);
    ASSERT_FALSE(failed) << e.tool << " " << e.input;
    EXPECT_EQ(failed.error(), e.error);
  }
}

TEST(AgentRecordingTools, ActivityPlacedWithStrictRangeEnds) {
  ToolContext c = with_cut();
  InputActivity activity;
  // The first entry ends at source 22000, which is 12000 on the timeline, so it is placed as one
  // span from 8000 to 12000 and keeps its count of 12. The second lies between the slices and
  // disappears.
  activity.typing = {{8000, 22000, 12}, {12000, 15000, 4}};  // divided by the cut; wholly cut
  activity.idle = {{1000, 5000}, {25000, 29000}};
  // The click at 15000 in the reply is the one from source 25000; the click at source 15000 is in
  // the cut and is dropped.
  activity.clicks = {0, 500, 15000, 25000};  // at the timeline's start, ..., in the cut
  c.activity = activity;
  const struct {
    const char* input;
    const char* content;
    const char* summary;
  } cases[] = {
      {"{}", R"({"typing":[[8000.0,12000.0,12]],"clicks":[500.0,15000.0],"idle":[[1000.0,5000.0],[15000.0,19000.0]]})",
       "Read the activity (1 typing, 2 idle)"},
      {R"({"start_ms":5000,"end_ms":15000})", R"({"typing":[[8000.0,12000.0,12]],"clicks":[],"idle":[]})",
       "Read the activity (1 typing, 0 idle)"},
      {R"({"end_ms":8000})", R"({"typing":[],"clicks":[500.0],"idle":[[1000.0,5000.0]]})",
       "Read the activity (0 typing, 1 idle)"},
      {R"({"start_ms":-1})", R"({"typing":[[8000.0,12000.0,12]],"clicks":[0.0,500.0,15000.0],"idle":[[1000.0,5000.0],[15000.0,19000.0]]})",
       "Read the activity (1 typing, 2 idle)"},
  };
  // Items that only touch a limit are left out: with the range 5000 to 15000, the idle spans
  // 1000-5000 and 15000-19000 and the click at 15000 all go. Without a start the limit is 0, so
  // the click at 0 is missing until start_ms is -1.
  for (const auto& k : cases) {
    auto r = call_tool(c, "get_activity", k.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content, k.content) << k.input;
    EXPECT_EQ(r->summary, k.summary) << k.input;
  }

  // Clicks stop at 300, counted among those in the range.
  activity.clicks.clear();
  // The clicks run from 10 to 3050. After 40 the range holds 50 to 3050, and the first 300 of
  // those end at 3040. Cutting the list to 300 before applying the range would leave only 296.
  for (int i = 1; i <= 305; ++i) activity.clicks.push_back(i * 10.0);  // 301 of them after 40
  c.activity = activity;
  auto r = call_tool(c, "get_activity", R"({"start_ms":40})");
  ASSERT_TRUE(r);
  const vl_json::Array clicks = vl_json::parse(r->content)->find("clicks")->as_array();
  ASSERT_EQ(clicks.size(), 300u);
  EXPECT_EQ(clicks.front().as_double(), 50);
  EXPECT_EQ(clicks.back().as_double(), 3040);
}

TEST(AgentRecordingTools, MotionSectionsPlacedAsSpans) {
  ToolContext c = with_cut();
  auto host = host_of(c);
  // The third number is the level, named in the reply as still for 0, small for 1 and large for 2.
  // The section from 8000 to 22000 crosses the cut and becomes 8000 to 12000; the next one
  // continues from there to 20000.
  host->motion = std::vector<MotionSection>{{0, 4000, 0},     {4000, 8000, 1},     {8000, 22000, 2},
                                            {22000, 30000, 0}, {30000, 40000, 1}};  // the last past the slices
  auto r = call_tool(c, "get_motion", "{}");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content,
            R"({"sections":[[0.0,4000.0,"still"],[4000.0,8000.0,"small"],[8000.0,12000.0,"large"],)"
            R"([12000.0,20000.0,"still"]]})");
  EXPECT_EQ(r->summary, "Measured motion (4 sections)");
  r = call_tool(c, "get_motion", R"({"start_ms":4000,"end_ms":12000})");  // touching sections left out
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, R"({"sections":[[4000.0,8000.0,"small"],[8000.0,12000.0,"large"]]})");

  // Without slices no section has a place on the timeline. The result is an empty list and not an
  // error.
  ToolContext bare = tool_context_of(ProjectBuilder().build());  // measured, but nothing to place
  host_of(bare)->motion = host->motion;
  r = call_tool(bare, "get_motion", "{}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, R"({"sections":[]})");

  // The host's error text has to reach the caller word for word.
  host->motion = vl::Err(std::string("could not read the video: no such file"));
  r = call_tool(c, "get_motion", "{}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "could not read the video: no such file");
  // Takes the host away from the context only; the local pointer still holds the fake.
  c.host.reset();
  r = call_tool(c, "get_motion", "{}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "not available here (no editor)");
}

TEST(AgentRecordingTools, ViewFramesAtTimelineTimes) {
  ToolContext c = with_cut();
  auto host = host_of(c);
  host->frames = std::vector<std::string>{"jpeg 1", "jpeg 2", "jpeg 3", "jpeg 4"};
  // Inside the first slice, in the second, past the timeline's end, before its start.
  auto r = call_tool(c, "view_frames", R"({"at_ms":[1500,15000,25000,-5]})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content,
            R"({"frames":["0:01.5","0:15.0","0:25.0","0:00.0"],"note":"The images follow, in the same order."})");
  EXPECT_EQ(r->summary, "Looked at 4 frames");
  EXPECT_EQ(r->images, (std::vector<std::string>{"jpeg 1", "jpeg 2", "jpeg 3", "jpeg 4"}));
  EXPECT_FALSE(r->project_changed);
  // Timeline 15000 is source 25000. A time past the 20 s end becomes 29999, one millisecond before
  // the last slice ends, and a time before the start becomes 0.
  EXPECT_EQ(host->calls.back(), "frames_at 1500 25000 29999 0");

  host->frames = std::vector<std::string>(8, "jpeg");
  // Ten times are asked for, but only the first eight go to the host. They lie in the first slice,
  // where source and timeline times are equal.
  r = call_tool(c, "view_frames", R"({"at_ms":[0,1,2,3,4,5,6,7,8,9]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->images.size(), 8u);
  EXPECT_EQ(host->calls.back(), "frames_at 0 1 2 3 4 5 6 7");
  host->frames = std::vector<std::string>{"jpeg"};
  // An entry that is no number is skipped, and the frame list and the host call hold just the
  // valid time.
  r = call_tool(c, "view_frames", R"({"at_ms":["a",1500]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, R"({"frames":["0:01.5"],"note":"The images follow, in the same order."})");
  EXPECT_EQ(host->calls.back(), "frames_at 1500");
}

// The rows fix the order of the checks: first at least one numeric time, then a place for it on
// the timeline, then the host. The context without a host therefore still gets the `at_ms` error
// for an empty input.
TEST(AgentRecordingTools, ViewFramesRefusals) {
  ToolContext sliceless = tool_context_of(ProjectBuilder().build());
  ToolContext hostless = with_cut();
  ToolContext failing = with_cut();
  // The returned pointer is not kept; the context holds the host for the rest of the test.
  host_of(failing)->frames = vl::Err(std::string("no frame at 25.0 s"));
  const struct {
    // Points to one of the three contexts above, which have to stay alive while the table is used.
    ToolContext* context;
    const char* input;
    const char* error;
  } cases[] = {
      {&hostless, "{}", "`at_ms` needs at least one time"},
      {&hostless, R"({"at_ms":[]})", "`at_ms` needs at least one time"},
      {&hostless, R"({"at_ms":1500})", "`at_ms` needs at least one time"},
      {&hostless, R"({"at_ms":["a",null]})", "`at_ms` needs at least one time"},
      {&sliceless, R"({"at_ms":[1500]})", "0:01.5 is outside the video"},  // before the missing host
      {&hostless, R"({"at_ms":[1500]})", "not available here (no editor)"},
      {&failing, R"({"at_ms":[1500]})", "no frame at 25.0 s"},
  };
  for (const auto& k : cases) {
    auto r = call_tool(*k.context, "view_frames", k.input);
    ASSERT_FALSE(r) << k.input;
    // The last row asks for 0:01.5 but expects a text about 25.0 s, so the message must be the
    // host's own and not one built from the request.
    EXPECT_EQ(r.error(), k.error) << k.input;
  }
}

}  // namespace recording_tools_test
