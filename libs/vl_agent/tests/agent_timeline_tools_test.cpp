// The tools that edit the footage of the first scene: ranges turned into source time, cut,
// set_speed, split (of the video and of an audio item by id) and seek.

#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"
#include "vl_agent/time_range.h"
#include "vl_agent/tool_entry.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_agent::testing::ProjectBuilder;
using vl_agent::tools::ToolContext;

using vl_agent::testing::call_tool;
using vl_agent::testing::tool_context_of;

// The reference points into the context. A tool call may rebuild the list, so tests fetch it again
// afterwards or copy what they want to compare.
std::vector<vl_project::Slice>& slices(ToolContext& c) { return c.project.scenes[0].slices; }

// A program-made title card (empty source range) of `ms` inserted at `index`.
void add_card(ToolContext& c, std::size_t index, double ms) {
  vl_project::Slice card;
  card.id = "card";
  // The start and the end are equal, so the card covers no footage. 10000 is the source time at
  // which slice "a" ends in the tests that use a card, so the card sits at that seam.
  card.source_start_ms = card.source_end_ms = 10000;
  card.card = vl_project::Card{ms, std::nullopt};
  // An index equal to the number of slices is valid and puts the card at the end.
  slices(c).insert(slices(c).begin() + static_cast<std::ptrdiff_t>(index), card);
}

// The rows follow timeline order and hold source times alone. Ids and time scales have to be
// checked separately.
std::vector<std::pair<double, double>> source_rows(ToolContext& c) {
  std::vector<std::pair<double, double>> out;
  for (const auto& s : slices(c)) out.emplace_back(s.source_start_ms, s.source_end_ms);
  return out;
}

TEST(AgentTimelineTools, ParseRangeTurnsTimelineTimesIntoSourceRanges) {
  // The end of a range is looked up half a millisecond early and the half is added back in source
  // time. At double speed an end of 2000 is read at 1999.5, giving 10000 + 3999 + 0.5 = 13999.5.
  // In the last case this is what keeps 1000 in "a" and not at 5000, where "b" starts.
  const struct {
    const char* what;
    vl_project::Project project;
    double start, end;
    double source_start, source_end;
  } cases[] = {
      {"normal speed", ProjectBuilder().slice("a", 10000, 70000).build(), 5000, 8000, 15000, 18000},
      {"double speed: the half ms comes back in source time", ProjectBuilder().slice("a", 10000, 70000, 0.5).build(),
       1000, 2000, 12000, 13999.5},
      {"an end on a boundary stays in the slice ending there",
       ProjectBuilder().slice("a", 0, 1000).slice("b", 5000, 6000).build(), 500, 1000, 500, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = vl_agent::tools::parse_range(vl_engine::timeline::build_segments(c.project.scenes[0].slices), c.start, c.end);
    ASSERT_TRUE(r) << r.error();
    EXPECT_DOUBLE_EQ(r->start_ms, c.source_start);
    EXPECT_DOUBLE_EQ(r->end_ms, c.source_end);
  }
  const auto sixty = vl_engine::timeline::build_segments(ProjectBuilder().slice("a", 0, 60000).build().scenes[0].slices);
  // Both times are first held to the length of the video, and the message shows the held values:
  // 70000 and 80000 both become 1:00.0, which leaves an empty range.
  EXPECT_EQ(vl_agent::tools::parse_range(sixty, 70000, 80000).error(),
            "the range 1:00.0\u20131:00.0 is empty or outside the video (1:00.0 long)");
  EXPECT_EQ(vl_agent::tools::parse_range({}, 0, 10).error(),
            "the range 0:00.0\u20130:00.0 is empty or outside the video (0:00.0 long)");
}

TEST(AgentTimelineTools, CutArgumentsAreCheckedBeforeAnything) {
  // The two slices make a timeline of 60000 ms. All the ranges are read before any is applied, so
  // a bad second range also stops a good first one. Cutting 0..59990 would leave 10 ms, which is
  // counted as removing everything.
  const struct {
    const char* input;
    const char* error;
  } cases[] = {
      {"[]", "`ranges` must be a list"},
      {R"({"ranges":{}})", "`ranges` must be a list"},
      {R"({"ranges":[5]})", "`start_ms` must be a number"},
      {R"({"ranges":[{"start_ms":"1","end_ms":2}]})", "`start_ms` must be a number"},
      {R"({"ranges":[{"start_ms":0,"end_ms":1000},{"start_ms":1}]})", "`end_ms` must be a number"},
      {R"({"ranges":[]})", "nothing to cut: the ranges are outside the video (0:00.0 \u2013 1:00.0)"},
      {R"({"ranges":[{"start_ms":60000,"end_ms":90000},{"start_ms":-9,"end_ms":0}]})",
       "nothing to cut: the ranges are outside the video (0:00.0 \u2013 1:00.0)"},
      {R"({"ranges":[{"start_ms":0,"end_ms":59990}]})", "that would remove the whole video"},
      {R"({"ranges":[{"start_ms":0,"end_ms":30000},{"start_ms":30000,"end_ms":60000}]})",
       "that would remove the whole video"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ToolContext context = tool_context_of(ProjectBuilder().slice("a", 0, 30000).slice("b", 40000, 70000).build());
    // A copy, so that the comparison after the call shows that a refused cut left each slice as it
    // was.
    const auto before = slices(context);
    auto r = call_tool(context, "cut", c.input);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(slices(context), before);
  }
}

// The ranges overlap and come out of order. Their lengths add up to 2500 ms, but together they
// cover 1000..3000, so 2000 ms go. The summary still counts the two ranges asked for.
TEST(AgentTimelineTools, CutRemovesTheUnionOfItsRanges) {
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  auto r = call_tool(c, "cut", R"({"ranges":[{"start_ms":1500,"end_ms":3000},{"start_ms":1000,"end_ms":2000}]})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"removedMs":2000.0,"durationMs":58000.0})");
  EXPECT_EQ(r->summary, "Cut 2 parts (2.0 s)");
  EXPECT_TRUE(r->project_changed);
  EXPECT_EQ(source_rows(c), (std::vector<std::pair<double, double>>{{0, 1000}, {3000, 60000}}));
}

TEST(AgentTimelineTools, CutPiecesKeepTheSlicesSettings) {
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 20000, 30000).build());
  vl_project::Slice& a = slices(c)[0];
  a.transition = vl_project::Transition{"fade", 300};
  a.volume = 0.5;
  a.system_audio_volume = 0.25;
  a.hide_cursor = true;
  a.extra.insert("vlNote", "kept");
  // Copied before the call because `a` refers into the list that the cut rebuilds, and must not be
  // used after it.
  const vl_project::Slice original = a;
  // Ends exactly where "b" begins: "b" is untouched.
  auto r = call_tool(c, "cut", R"({"ranges":[{"start_ms":4000,"end_ms":6000}]})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Cut 0:04.0 \u2013 0:06.0");
  ASSERT_EQ(slices(c).size(), 3u);
  // The left piece keeps the id, so whatever refers to the slice by id still finds one. The right
  // piece needs a new id to keep ids unique.
  EXPECT_EQ(slices(c)[0].id, "a");
  EXPECT_NE(slices(c)[1].id, "a");
  EXPECT_EQ(slices(c)[2].id, "b");
  for (int i : {0, 1}) {
    // Starting from the original and changing the id and the source range alone makes the
    // comparison cover all the other settings, the unknown extra member included. Here the right
    // piece keeps the transition too, which it does not after a split.
    vl_project::Slice expected = original;
    expected.id = slices(c)[i].id;
    expected.source_start_ms = i == 0 ? 0 : 6000;
    expected.source_end_ms = i == 0 ? 4000 : 10000;
    EXPECT_EQ(slices(c)[i], expected) << i;
  }

  ToolContext touching = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 20000, 30000).build());
  // The range ends on the seam at 10000. "b" must lose nothing there and must keep its id, with no
  // sliver cut from its start.
  ASSERT_TRUE(call_tool(touching, "cut", R"({"ranges":[{"start_ms":5000,"end_ms":10000}]})"));
  EXPECT_EQ(source_rows(touching), (std::vector<std::pair<double, double>>{{0, 5000}, {20000, 30000}}));
  EXPECT_EQ(slices(touching)[1].id, "b");
}

TEST(AgentTimelineTools, CutMeasuresSpeedsCardsAndRequestedTimes) {
  // Twice as fast: 1000 ms of timeline are 2000 ms of source.
  ToolContext fast = tool_context_of(ProjectBuilder().slice("a", 0, 60000, 0.5).build());
  auto r = call_tool(fast, "cut", R"({"ranges":[{"start_ms":1000,"end_ms":2000}]})");
  ASSERT_TRUE(r) << r.error();
  // Both figures are timeline time: 60000 ms of footage at scale 0.5 last 30000, less 1000. The
  // source lost twice that, 2000..4000.
  EXPECT_EQ(r->content, R"({"removedMs":1000.0,"durationMs":29000.0})");
  EXPECT_EQ(source_rows(fast), (std::vector<std::pair<double, double>>{{0, 2000}, {4000, 60000}}));

  // Touching a title card takes all of it; the summary shows the times as requested.
  ToolContext card = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 10000, 20000).build());
  // The timeline is now "a" at 0..10000, the card at 10000..13000 and "b" at 13000..23000. The
  // range reaches just 500 ms into the card, yet 13000 ms are removed.
  add_card(card, 1, 3000);
  r = call_tool(card, "cut", R"({"ranges":[{"start_ms":-500,"end_ms":10500}]})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"removedMs":13000.0,"durationMs":10000.0})");
  EXPECT_EQ(r->summary, "Cut 0:00.0 \u2013 0:10.5");
  EXPECT_EQ(slices(card).size(), 1u);
  EXPECT_EQ(slices(card)[0].id, "b");

  ToolContext past = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  r = call_tool(past, "cut", R"({"ranges":[{"start_ms":50000,"end_ms":90000}]})");
  ASSERT_TRUE(r) << r.error();
  // The requested end of 90000 is shown although the video stops at 60000. The true effect is in
  // the content: 10000 ms removed.
  EXPECT_EQ(r->summary, "Cut 0:50.0 \u2013 1:30.0");
  EXPECT_EQ(r->content, R"({"removedMs":10000.0,"durationMs":50000.0})");
}

TEST(AgentTimelineTools, SetSpeedSplitsAtTheEdgesAndReplacesTheScale) {
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  auto r = call_tool(c, "set_speed", R"({"start_ms":10000,"end_ms":20000,"speed":2})");
  ASSERT_TRUE(r) << r.error();
  // The middle 10000 ms shrink to 5000, so the video is 5000 ms shorter. Speed 2 is stored as its
  // inverse, a time scale of 0.5.
  EXPECT_EQ(r->content, R"({"durationMs":55000.0})");
  EXPECT_EQ(r->summary, "Speed 2\u00d7 for 0:10.0 \u2013 0:20.0");
  ASSERT_EQ(source_rows(c), (std::vector<std::pair<double, double>>{{0, 10000}, {10000, 20000}, {20000, 60000}}));
  EXPECT_EQ(slices(c)[0].id, "a");
  EXPECT_NE(slices(c)[1].id, slices(c)[2].id);
  EXPECT_NE(slices(c)[1].id, "a");
  EXPECT_DOUBLE_EQ(slices(c)[1].time_scale, 0.5);
  EXPECT_DOUBLE_EQ(slices(c)[2].time_scale, 1);

  // Again at 2x over the faster part (now 10000..15000 on the timeline): replaced, not multiplied;
  // the edges lie on the slice's own edges, so nothing is split.
  r = call_tool(c, "set_speed", R"({"start_ms":10000.5,"end_ms":14999.5,"speed":2})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(slices(c).size(), 3u);
  EXPECT_DOUBLE_EQ(slices(c)[1].time_scale, 0.5);
}

TEST(AgentTimelineTools, SetSpeedHoldsTheSpeedAndChecksItsArguments) {
  const struct {
    const char* input;
    const char* summary;
    double time_scale;
  } held[] = {
      {R"({"start_ms":0,"end_ms":60000,"speed":100})", "Speed 16\u00d7 for 0:00.0 \u2013 1:00.0", 1.0 / 16},
      {R"({"start_ms":0,"end_ms":90000,"speed":0.1})", "Speed 0.25\u00d7 for 0:00.0 \u2013 1:00.0", 4},
      {R"({"start_ms":-5,"end_ms":60000,"speed":0})", "Speed 0.25\u00d7 for 0:00.0 \u2013 1:00.0", 4},
      {R"({"start_ms":0,"end_ms":60000,"speed":-3})", "Speed 0.25\u00d7 for 0:00.0 \u2013 1:00.0", 4},
      {R"({"start_ms":0,"end_ms":60000,"speed":1.5})", "Speed 1.5\u00d7 for 0:00.0 \u2013 1:00.0", 1 / 1.5},
  };
  for (const auto& h : held) {
    SCOPED_TRACE(h.input);
    ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 30000).slice("b", 40000, 70000).build());
    auto r = call_tool(c, "set_speed", h.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->summary, h.summary);
    ASSERT_EQ(slices(c).size(), 2u);  // the whole video: no split
    for (const auto& s : slices(c)) EXPECT_DOUBLE_EQ(s.time_scale, h.time_scale);
  }

  // Arguments that are no object read as having no members, so the first one looked for is
  // reported. A range beyond the end is refused here, whereas a speed out of bounds is merely
  // held.
  const struct {
    const char* input;
    const char* error;
  } refused[] = {
      {"5", "`start_ms` must be a number"},
      {R"({"start_ms":0,"speed":2})", "`end_ms` must be a number"},
      {R"({"start_ms":0,"end_ms":1000,"speed":"2"})", "`speed` must be a number"},
      {R"({"start_ms":70000,"end_ms":80000,"speed":2})", "the range is empty or outside the video (1:00.0 long)"},
  };
  for (const auto& f : refused) {
    ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
    auto r = call_tool(c, "set_speed", f.input);
    ASSERT_FALSE(r) << f.input;
    EXPECT_EQ(r.error(), f.error);
    EXPECT_EQ(slices(c).size(), 1u);
  }

  // A range inside a title card changes no slice and still answers.
  ToolContext card = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 10000, 20000).build());
  // The card fills 10000..13000 and the range lies within it. A card's length is its own duration
  // and not footage, so there is nothing to speed up and the total stays 23000.
  add_card(card, 1, 3000);
  const auto before = slices(card);
  auto r = call_tool(card, "set_speed", R"({"start_ms":11000,"end_ms":12000,"speed":2})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"durationMs":23000.0})");
  EXPECT_EQ(slices(card), before);
}

TEST(AgentTimelineTools, SplitMakesACutPointOrRefuses) {
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  slices(c)[0].transition = vl_project::Transition{"fade", 300};
  auto r = call_tool(c, "split", R"({"at_ms":5000,"id":7})");  // an id that is no text is ignored
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true})");
  EXPECT_EQ(r->summary, "Split at 0:05.0");
  ASSERT_EQ(source_rows(c), (std::vector<std::pair<double, double>>{{0, 5000}, {5000, 60000}}));
  EXPECT_EQ(slices(c)[0].id, "a");
  // The transition stays with the left piece. The right one starts without any, so the new cut
  // point does not bring in a second transition.
  EXPECT_TRUE(slices(c)[0].transition);
  EXPECT_NE(slices(c)[1].id, "a");
  EXPECT_FALSE(slices(c)[1].transition);

  // These cases run on the video already split at 5000 and depend on that. 5000.5 is close enough
  // to the existing cut to count as being on it, and a negative time is shown as 0:00.0.
  const struct {
    const char* input;
    const char* error;
  } refused[] = {
      {R"({"at_ms":5000})", "nothing to split at 0:05.0 (outside the video, or on an existing cut)"},
      {R"({"at_ms":5000.5})", "nothing to split at 0:05.0 (outside the video, or on an existing cut)"},
      {R"({"at_ms":99000})", "nothing to split at 1:39.0 (outside the video, or on an existing cut)"},
      {R"({"at_ms":-200})", "nothing to split at 0:00.0 (outside the video, or on an existing cut)"},
      {R"({"at_ms":"5"})", "`at_ms` must be a number"},
      {R"({"at_ms":1000,"id":"nothing"})", "no audio clip, voice-over or music part nothing"},
  };
  for (const auto& f : refused) {
    // Taken anew for each case, as the context is shared: a refusal that changed something would
    // otherwise also spoil the cases after it.
    const auto before = slices(c);
    r = call_tool(c, "split", f.input);
    ASSERT_FALSE(r) << f.input;
    EXPECT_EQ(r.error(), f.error);
    EXPECT_EQ(slices(c), before);
  }

  ToolContext card = tool_context_of(ProjectBuilder().slice("a", 0, 10000).build());
  add_card(card, 1, 3000);
  // 11000 falls inside the card at 10000..13000. It has no footage to divide, so it is refused
  // with the same message as a time outside the video.
  EXPECT_EQ(call_tool(card, "split", R"({"at_ms":11000})").error(),
            "nothing to split at 0:11.0 (outside the video, or on an existing cut)");
}

TEST(AgentTimelineTools, SeekHoldsTheTimeAndChangesNothing) {
  const struct {
    const char* input;
    double seek;
    const char* summary;
  } cases[] = {
      {R"({"at_ms":90000})", 60000, "Moved the playhead to 1:00.0"},
      {R"({"at_ms":-5})", 0, "Moved the playhead to 0:00.0"},
      {R"({"at_ms":1234.5})", 1234.5, "Moved the playhead to 0:01.2"},
  };
  for (const auto& s : cases) {
    ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
    const vl_project::Project before = c.project.clone();
    auto r = call_tool(c, "seek", s.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->content, R"({"ok":true})");
    EXPECT_EQ(r->summary, s.summary);
    EXPECT_FALSE(r->project_changed);
    // The new time is left on the context for the caller to act on. The project itself stays equal
    // to its clone, and the call reports no change.
    EXPECT_EQ(c.seek_time, s.seek);
    EXPECT_EQ(c.project, before);
  }
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  ASSERT_TRUE(call_tool(c, "seek", R"({"at_ms":1000})"));
  ASSERT_TRUE(call_tool(c, "seek", R"({"at_ms":2000})"));
  // Within one context the last seek wins.
  EXPECT_EQ(c.seek_time, 2000);
  EXPECT_EQ(call_tool(c, "seek", "{}").error(), "`at_ms` must be a number");
}

}  // namespace

namespace {

// A scene of one 60 s slice with a detached microphone clip "clip" at 0..20000 and a take
// "take" at 5000..15000 of the timeline, and background music when `music` is set.
ToolContext audio_scene(bool music) {
  // The numbers after the id are a start and a length, so the take ends at 15000. With a single
  // slice from 0 at normal speed, source and timeline times are the same throughout this scene.
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).voice_over("take", 5000, 10000).build());
  vl_project::AudioClip clip;
  clip.id = "clip";
  clip.source_start_ms = 0;
  clip.source_end_ms = 20000;
  vl_project::tracks::write_audio_clips(c.project.scenes[0], std::vector{clip});
  // Just the file name is set and no parts are stored, so the id "music" names the implied part
  // that covers the whole video.
  if (music) c.project.config.audio.background_audio_file_name = "song.mp3";
  return c;
}

TEST(AgentTimelineTools, SplitByIdCutsTheAudioItemThatHasIt) {
  const struct {
    const char* input;
    bool music;
    const char* summary;  // or the error
  } cases[] = {
      {R"({"at_ms":8000,"id":"clip"})", false, "Split audio at 0:08.0"},
      {R"({"at_ms":30,"id":"clip"})", false, "0:00.0 is not inside that audio clip, or too close to its edge"},
      {R"({"at_ms":-500,"id":"clip"})", false, "0:00.0 is not inside that audio clip, or too close to its edge"},
      {R"({"at_ms":8000,"id":"take"})", false, "Split voice-over at 0:08.0"},
      {R"({"at_ms":5150,"id":"take"})", false, "0:05.2 is not inside that voice-over"},
      {R"({"at_ms":10000,"id":"music"})", true, "Split music at 0:10.0"},
      {R"({"at_ms":150,"id":"music"})", true, "0:00.2 is not inside that music part, or too close to its edge"},
      {R"({"at_ms":10000,"id":"music"})", false, "no audio clip, voice-over or music part music"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    ToolContext c = audio_scene(k.music);
    const vl_project::Project before = c.project.clone();
    auto r = call_tool(c, "split", k.input);
    // `summary` holds the expected error for the refused cases. A call that ends the wrong way
    // still fails, as its text is compared with the text meant for the other outcome.
    if (!r) {
      EXPECT_EQ(r.error(), k.summary);
      EXPECT_EQ(c.project, before);
      continue;
    }
    EXPECT_EQ(r->summary, k.summary);
    EXPECT_EQ(slices(c).size(), 1u);  // the video is not split
    // The new id is made during the call and cannot be known beforehand. It is read from the
    // answer, the full content is rebuilt around it to show that it holds nothing else, and it is
    // then looked for in the list that was split.
    const std::string right = std::string(pj::parse(r->content)->find("right")->as_string());
    EXPECT_EQ(r->content, R"({"right":")" + right + R"("})");
    const auto clips = *vl_project::tracks::read_audio_clips(c.project.scenes[0]);
    const auto& takes = c.project.scenes[0].voice_overs;
    const auto parts = vl_project::tracks::read_music_clips(c.project.scenes[0]);
    const std::string id(pj::parse(k.input)->find("id")->as_string());
    if (id == "clip") {
      ASSERT_EQ(clips.size(), 2u);
      EXPECT_EQ(clips[1].id, right);
    }
    if (id == "take") {
      ASSERT_EQ(takes.size(), 2u);
      EXPECT_EQ(takes[1].id, right);
    }
    if (id == "music") {
      // No parts were stored before the call. Splitting the implied part has to write a real list:
      // "music" over the first 10000 ms and the new part from there on.
      ASSERT_TRUE(parts);
      ASSERT_EQ(parts->size(), 2u);
      EXPECT_EQ((*parts)[0].id, "music");
      EXPECT_DOUBLE_EQ((*parts)[0].duration_ms, 10000);
      EXPECT_EQ((*parts)[1].id, right);
      EXPECT_DOUBLE_EQ((*parts)[1].output_start_ms, 10000);
    }
  }
}

TEST(AgentTimelineTools, SplitByIdRefusesAListItCannotRead) {
  ToolContext c = audio_scene(false);
  // The number 5 is no list of clips. The id asked for is a voice-over's, yet the call must fail:
  // it does not pass over a list that it cannot read and carry on with the others.
  c.project.scenes[0].extra.insert("vlAudioClips", 5);
  const vl_project::Project before = c.project.clone();
  auto r = call_tool(c, "split", R"({"at_ms":8000,"id":"take"})");
  ASSERT_FALSE(r);
  // `rfind` from position 0 returns 0 exactly when the error begins with this text. The rest is
  // the reader's own explanation and is left open.
  EXPECT_EQ(r.error().rfind("the stored audio clips cannot be read: ", 0), 0u) << r.error();
  EXPECT_EQ(c.project, before);
}

}  // namespace
