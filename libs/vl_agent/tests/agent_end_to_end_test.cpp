// Whole turns with the real tools on a package with a real recording, against a loopback server in
// the backend's place: the model reads, edits and undoes, and the package keeps what it did.

#include "package_fixture.h"
#include "turn_fixture.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/object_ops.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace end_to_end {

namespace pj = vl_json;
using vl_agent::tools::ToolContext;

using vl_agent::testing::last_results;
using vl_agent::testing::tool_use;
// Each test turn is a script: the replies are handed out one per request, the real tools run on
// the context's project, and the record keeps the requests, the step texts and the edited
// projects. This closing reply has to come last in a script, as it asks for no tool and so ends
// the turn. The project travels from the package on disk into a context, through the turn, back
// into the package, and through a reopen into a second turn that undoes it all.
const std::string kDone = vl_agent::testing::done_reply();

// Several tool calls go into one reply as blocks joined by a comma.
std::string reply(const std::string& blocks, const char* stop_reason) {
  return vl_agent::testing::model_reply(blocks, stop_reason);
}
std::string call(const char* id, const char* name, const char* input) { return tool_use(id, name, input); }
// The user's words are the same for every turn, since the scripted replies alone decide what
// happens. The turn leaves its edits in the context passed in.
vl_agent::testing::TurnRecord run(ToolContext& context, const std::vector<std::string>& replies) {
  return vl_agent::testing::run_scripted_turn(context, replies, "make it shorter and zoom in");
}

// Measures the first scene only, after cuts and speed are applied, so the project must have at
// least one scene.
double duration_ms(const vl_project::Project& p) {
  return vl_engine::timeline::timeline_end(vl_engine::timeline::build_segments(p.scenes.front().slices));
}

// The project is cloned, so a turn changes nothing in the package until the result is copied back.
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
  // Four replies answer four requests. The second reply holds two calls, so cut and zoom both run
  // before the next request carries their two results.
  const auto turn = run(context, {
      reply(call("a", "get_project", "{}"), "tool_use"),
      reply(call("b", "cut", R"({"ranges":[{"start_ms":0,"end_ms":1000}]})") + "," +
                call("c", "add_zoom", R"({"start_ms":500,"end_ms":1500})"),
            "tool_use"),
      reply(call("d", "patch_project", R"({"ops":[{"op":"replace","path":"/config/cursor/size","value":64.0}]})"),
            "tool_use"),
      kDone,
  });

  // Asserted first because the requests are indexed up to 3 below.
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
  // The cursor size is still the old one here, which shows that the first edit was recorded before
  // the patch ran.
  EXPECT_EQ(turn.edits[0].config.cursor.size, before.config.cursor.size);
  EXPECT_EQ(turn.edits[1], context.project);

  // Used on the project in memory and again on the reopened one. A failed assert inside leaves
  // only this lambda, not the test.
  const auto check = [&](const vl_project::Project& p) {
    EXPECT_EQ(duration_ms(p), 2000.0);
    ASSERT_EQ(p.scenes[0].zooms.size(), before.scenes[0].zooms.size() + 1);
    EXPECT_NE(edited[1].find(p.scenes[0].zooms.back().id), std::string::npos) << edited[1];
    EXPECT_EQ(p.scenes[0].zooms.back(), context.project.scenes[0].zooms.back());
    EXPECT_EQ(p.config.cursor.size, 64.0);
  };
  check(context.project);
  package->project = context.project.clone();
  // The package got a clone, so the context's project stays available for comparison after the
  // reopen.
  ASSERT_TRUE(vl_project::save_project(*package));
  auto reopened = vl_project::open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  check(reopened->project);

  // A second turn, holding the first turn's starting point as its earlier answer, undoes it.
  ToolContext again = context_of(*reopened);
  // The undo takes its project from this snapshot; with the only one used up, the answer reports 0
  // left to undo.
  again.answer_snapshots.push_back(before.clone());
  const auto undo = run(again, {reply(call("e", "undo_answers", "{}"), "tool_use"), kDone});
  ASSERT_EQ(undo.requests.size(), 2u);
  EXPECT_EQ(undo.steps, (std::vector<std::string>{"Undid your last answer"}));
  EXPECT_EQ(last_results(undo.requests[1]),
            (std::vector<std::string>{R"({"undone":1,"durationMs":3000.0,"answersToUndo":0})"}));
  ASSERT_EQ(undo.edits.size(), 1u);
  // The whole project is compared, so the zoom and the cursor size must be gone as well as the
  // cut.
  EXPECT_EQ(again.project, before);
  EXPECT_EQ(undo.edits[0], before);
}

}  // namespace end_to_end
