// add_zoom, update_zoom and add_auto_zooms: ranges in timeline time stored in source time, the
// 0.5 s minimum, no overlaps, and the automatic zooms kept or replaced.

#include "vl_agent/span_check.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"
#include "vl_json/text_reader.h"
#include "vl_project/new_items.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_agent::testing::call_tool;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;

// A reference into the context's first scene, so the tests both plant zooms and inspect the
// results through it. The other scenes are not looked at.
std::vector<vl_project::Zoom>& zooms_of(ToolContext& c) { return c.project.scenes[0].zooms; }

// Start and end are source times. The id made by the constructor function is replaced by a fixed
// one, so that inputs and expected messages can name the zoom.
vl_project::Zoom zoom_at(std::string id, double start, double end) {
  vl_project::Zoom z = vl_project::new_follow_click_zoom(start, end, 2);
  z.id = std::move(id);
  return z;
}

// 60 s of one slice from source 0, with zooms "z1" 10000..12000 and "z2" 20000..25000.
ToolContext two_zooms() {
  // One slice at normal speed from source 0 makes timeline and source times equal, so tests on
  // this project can compare the given milliseconds directly with the stored ones.
  ToolContext c = tool_context_of(ProjectBuilder().slice("a", 0, 60000).build());
  zooms_of(c) = {zoom_at("z1", 10000, 12000), zoom_at("z2", 20000, 25000)};
  return c;
}

TEST(AgentZoomTools, AddZoomStoresTheRangeInSourceTime) {
  ToolContext c = two_zooms();
  auto r = call_tool(c, "add_zoom", R"({"start_ms":3000,"end_ms":6000})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Zoom 1.5\u00d7 0:03.0 \u2013 0:06.0");
  ASSERT_EQ(zooms_of(c).size(), 3u);
  const vl_project::Zoom& z = zooms_of(c).back();  // appended, although it is the earliest
  // The id is made during the call, so the expected reply is put together from the zoom that was
  // stored.
  EXPECT_EQ(r->content, R"({"id":")" + z.id + R"("})");
  EXPECT_EQ(z.id.size(), 10u);
  EXPECT_EQ(z.type, vl_project::ZoomType::FollowClickGroups);
  EXPECT_DOUBLE_EQ(z.zoom, 1.5);
  EXPECT_DOUBLE_EQ(z.source_start_ms, 3000);
  EXPECT_DOUBLE_EQ(z.source_end_ms, 6000);
  EXPECT_FALSE(z.manual_target_point);

  // 300 ms of timeline at double speed are 600 ms of source; the end is looked up half a timeline
  // ms early and given back as half a source ms, then rounded down.
  ToolContext fast = tool_context_of(ProjectBuilder().slice("a", 0, 60000, 0.5).build());
  // Start: 1000 x 2 = 2000. End: 1299.5 x 2 = 2599, plus 0.5 is 2599.5, rounded down to 2599. The
  // call is accepted although the range covers only 300 ms of timeline, so the 0.5 s minimum
  // applies to the source length.
  r = call_tool(fast, "add_zoom", R"({"start_ms":1000,"end_ms":1300,"level":2})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Zoom 2\u00d7 0:01.0 \u2013 0:01.3");
  EXPECT_DOUBLE_EQ(zooms_of(fast)[0].source_start_ms, 2000);
  EXPECT_DOUBLE_EQ(zooms_of(fast)[0].source_end_ms, 2599);
}

TEST(AgentZoomTools, AddZoomArgumentsLimitsAndOverlaps) {
  // The rows pin the limits. Exactly 500 ms is long enough, and a start at 12000 only touches z1
  // while 11999 overlaps it. Levels are clamped to 1..4 (0.5 gives 1, 10 gives 4) and target
  // coordinates to 0..1. A null target counts as none, but a string is read like an object without
  // `x`. A range wholly past the end has both ends clamped to 60000, hence the 1:00.0–1:00.0 in
  // its message.
  const struct {
    const char* input;
    const char* error;  // empty: accepted
    // Level and target are compared only for accepted inputs; the refused rows hold fillers.
    double level;
    std::optional<vl::Point> target;
  } cases[] = {
      {R"({"start_ms":3000,"end_ms":3400})", "a zoom must be at least 0.5 s long", 0, {}},
      {R"({"start_ms":3000,"end_ms":3500})", "", 1.5, {}},
      {R"({"start_ms":12000,"end_ms":15000})", "", 1.5, {}},  // touches z1's end
      {R"({"start_ms":11999,"end_ms":15000})",
       "this overlaps zoom z1 (0:10.0 \u2013 0:12.0); zooms cannot overlap, so change or remove that one first", 0, {}},
      {R"({"start_ms":3000,"end_ms":6000,"level":0.5})", "", 1, {}},
      {R"({"start_ms":3000,"end_ms":6000,"level":10})", "", 4, {}},
      {R"({"start_ms":3000,"end_ms":6000,"level":"2"})", "`level` must be a number", 0, {}},
      {R"({"start_ms":3000,"end_ms":6000,"target":{"x":1.5,"y":-0.2}})", "", 1.5, vl::Point{1, 0}},
      {R"({"start_ms":3000,"end_ms":6000,"target":null})", "", 1.5, {}},
      {R"({"start_ms":3000,"end_ms":6000,"target":"center"})", "`x` must be a number", 0, {}},
      {R"({"start_ms":3000,"end_ms":6000,"target":{"x":0.5}})", "`y` must be a number", 0, {}},
      {R"({"end_ms":6000})", "`start_ms` must be a number", 0, {}},
      {R"({"start_ms":3000})", "`end_ms` must be a number", 0, {}},
      {R"({"start_ms":70000,"end_ms":80000})",
       "the range 1:00.0\u20131:00.0 is empty or outside the video (1:00.0 long)", 0, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    // A fresh project for each row: an accepted row adds a zoom around 3000, which the next row's
    // range would overlap.
    ToolContext c = two_zooms();
    auto r = call_tool(c, "add_zoom", k.input);
    if (*k.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), k.error);
      EXPECT_EQ(zooms_of(c).size(), 2u);
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    const vl_project::Zoom& z = zooms_of(c).back();
    EXPECT_DOUBLE_EQ(z.zoom, k.level);
    EXPECT_EQ(z.manual_target_point, k.target);
    // The type follows from the target alone: a point makes the zoom manual, otherwise it follows
    // the clicks.
    EXPECT_EQ(z.type, k.target ? vl_project::ZoomType::Manual : vl_project::ZoomType::FollowClickGroups);
  }

  // A zoom that shows nowhere (its range is cut away) is named without a place.
  ToolContext cut = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 20000, 60000).build());
  zooms_of(cut) = {zoom_at("hidden", 12000, 15000)};
  // The range is in source time. 11000..16000 encloses the hidden 12000..15000, whereas timeline
  // 11000 would be source 21000 here, since the cut removes 10000 ms.
  EXPECT_EQ(vl_agent::tools::check_range_free(cut.project, vl_agent::tools::zoom_ranges(cut.project), "zoom", 11000,
                                              16000)
                .error(),
            "this overlaps zoom hidden; zooms cannot overlap, so change or remove that one first");
}

TEST(AgentZoomTools, UpdateZoomChangesWhatItIsGiven) {
  ToolContext c = two_zooms();
  // A copy, not a reference: the call below changes the element in place, and the old value is
  // needed for the comparison.
  const vl_project::Zoom z2 = zooms_of(c)[1];
  // Only the level: nothing else moves.
  ASSERT_TRUE(call_tool(c, "update_zoom", R"({"id":"z2","level":3})"));
  // Comparing the whole zoom with an edited copy also catches a change to a field this test does
  // not name.
  vl_project::Zoom expected = z2;
  expected.zoom = 3;
  EXPECT_EQ(zooms_of(c)[1], expected);

  // Moving within its own old range is no conflict with itself.
  auto r = call_tool(c, "update_zoom", R"({"id":"z2","start_ms":21000,"end_ms":24000,"disabled":"yes"})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"ok":true})");
  EXPECT_EQ(r->summary, "Changed a zoom");
  EXPECT_DOUBLE_EQ(zooms_of(c)[1].source_start_ms, 21000);
  EXPECT_DOUBLE_EQ(zooms_of(c)[1].source_end_ms, 24000);
  // A `disabled` that is not a boolean is passed over without an error, so "yes" leaves the zoom
  // enabled while the range in the same call is applied.
  EXPECT_FALSE(zooms_of(c)[1].is_disabled);

  ASSERT_TRUE(call_tool(c, "update_zoom", R"({"id":"z2","target":{"x":0.25,"y":0.75},"disabled":true,"instant":true})"));
  EXPECT_EQ(zooms_of(c)[1].type, vl_project::ZoomType::Manual);
  EXPECT_TRUE(zooms_of(c)[1].is_disabled);
  EXPECT_TRUE(zooms_of(c)[1].has_instant_animation);
  // null follows the cursor again; the point stays stored.
  ASSERT_TRUE(call_tool(c, "update_zoom", R"({"id":"z2","target":null})"));
  EXPECT_EQ(zooms_of(c)[1].type, vl_project::ZoomType::FollowClickGroups);
  EXPECT_EQ(zooms_of(c)[1].manual_target_point, (vl::Point{0.25, 0.75}));

  // Only end_ms: the start stays where the zoom shows, here the first moment after a cut.
  ToolContext cut = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 12000, 60000).build());
  zooms_of(cut) = {zoom_at("z", 9000, 14000)};
  // The cut drops 2000 ms, so timeline 15000 is source 17000. The start at source 9000 shows at
  // timeline 9000 and maps back to itself.
  ASSERT_TRUE(call_tool(cut, "update_zoom", R"({"id":"z","end_ms":15000})"));
  EXPECT_DOUBLE_EQ(zooms_of(cut)[0].source_start_ms, 9000);
  EXPECT_DOUBLE_EQ(zooms_of(cut)[0].source_end_ms, 17000);
  ToolContext cut_start = tool_context_of(ProjectBuilder().slice("a", 0, 10000).slice("b", 12000, 60000).build());
  zooms_of(cut_start) = {zoom_at("z", 11000, 14000)};
  ASSERT_TRUE(call_tool(cut_start, "update_zoom", R"({"id":"z","end_ms":15000})"));
  // The old start, 11000, lies inside the cut 10000..12000. The zoom first shows at timeline
  // 10000, which is source 12000, and that is stored even though only the end was given.
  EXPECT_DOUBLE_EQ(zooms_of(cut_start)[0].source_start_ms, 12000);
}

TEST(AgentZoomTools, UpdateZoomRefusals) {
  // The rows also fix the order of the checks: `id` first, then whether the given times are
  // numbers, then the lookup, and only then level and target. So "nope" with a bad `start_ms`
  // reports the number, while "Z1" with a bad level reports the missing zoom. Ids are
  // case-sensitive.
  const struct {
    const char* input;
    const char* error;
  } cases[] = {
      {R"({"level":2})", "`id` is required"},
      {R"({"id":5})", "`id` is required"},
      {R"({"id":"Z1","level":"x","target":"c","disabled":1})", "no zoom Z1"},
      {R"({"id":"nope","start_ms":"x"})", "`start_ms` must be a number"},
      {R"({"id":"nope","end_ms":1000})", "no zoom nope"},
      {R"({"id":"z1","end_ms":10200})", "a zoom must be at least 0.5 s long"},
      {R"({"id":"z1","end_ms":21000})",
       "this overlaps zoom z2 (0:20.0 \u2013 0:25.0); zooms cannot overlap, so change or remove that one first"},
      {R"({"id":"z1","level":"2"})", "`level` must be a number"},
      {R"({"id":"z1","target":"center"})", "`x` must be a number"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    ToolContext c = two_zooms();
    // The full list is kept, so a refusal that had already changed part of a zoom would show.
    const auto before = zooms_of(c);
    auto r = call_tool(c, "update_zoom", k.input);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), k.error);
    EXPECT_EQ(zooms_of(c), before);
  }
}

// Candidates 1000..3000, 9000..9400 (too short), 15000..18000 and 21000..23000, with three
// zooms placed by hand at 10000..12000, 20000..25000 and 30000..31000.
ToolContext with_candidates() {
  ToolContext c = two_zooms();
  zooms_of(c).push_back(zoom_at("z3", 30000, 31000));
  // Listed out of start order on purpose, so the expected order can only come from sorting.
  c.auto_zoom_candidates = {zoom_at("c4", 21000, 23000), zoom_at("c1", 1000, 3000), zoom_at("c2", 9000, 9400),
                            zoom_at("c3", 15000, 18000)};
  return c;
}

std::vector<std::string> ids(ToolContext& c) {
  std::vector<std::string> out;
  for (const auto& z : zooms_of(c)) out.push_back(z.id);
  return out;
}

TEST(AgentZoomTools, AutoZoomsReplaceOrFitBetweenInStartOrder) {
  // Without `keep_existing` the old zooms go, and c2 drops out for its 400 ms. The string "true"
  // is not the boolean, so that row replaces as well. With a real true, c4 also drops out because
  // 21000..23000 lies inside z2, and the rest are merged with the old zooms by start.
  const struct {
    const char* input;
    const char* summary;
    std::vector<std::string> ids;
    double level;  // of the added zooms
  } cases[] = {
      {"{}", "Added 3 automatic zooms", {"c1", "c3", "c4"}, 1.5},
      {R"({"keep_existing":"true","level":9})", "Added 3 automatic zooms", {"c1", "c3", "c4"}, 4},
      {R"({"keep_existing":true})", "Added 2 automatic zooms", {"c1", "z1", "c3", "z2", "z3"}, 1.5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.input);
    ToolContext c = with_candidates();
    auto r = call_tool(c, "add_auto_zooms", k.input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->summary, k.summary);
    EXPECT_EQ(ids(c), k.ids);
    for (const auto& z : zooms_of(c)) {
      if (z.id[0] == 'c') {
        EXPECT_DOUBLE_EQ(z.zoom, k.level) << z.id;
      }
    }
  }

  // Equal starts keep their order; nothing fits between zooms that fill the candidates' time.
  ToolContext c = with_candidates();
  // "b" comes before "a", so a sort that broke ties by id would fail. The two overlap each other
  // and both are still added: candidates are not checked against one another here.
  c.auto_zoom_candidates = {zoom_at("b", 10000, 11000), zoom_at("a", 10000, 12000)};
  auto r = call_tool(c, "add_auto_zooms", "{}");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, R"({"added":2})");
  EXPECT_EQ(ids(c), (std::vector<std::string>{"b", "a"}));
  // The project now holds "b" and "a" from the call before, so both candidates collide with them.
  // Adding nothing is still a success.
  r = call_tool(c, "add_auto_zooms", R"({"keep_existing":true})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->summary, "Added 0 automatic zooms");

  ToolContext none = with_candidates();
  none.auto_zoom_candidates.clear();
  // Missing candidates are reported before the level is looked at; the same bad level gives its
  // own error once there are candidates.
  EXPECT_EQ(call_tool(none, "add_auto_zooms", R"({"level":"x"})").error(), "the recording has no clicks to zoom to");
  EXPECT_EQ(call_tool(c, "add_auto_zooms", R"({"level":"x"})").error(), "`level` must be a number");
}

}  // namespace
