// The host as the tools reach it: through the tool context, shared, with its answers and errors
// passed on unchanged; none without an editor.

#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/tool_entry.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_agent::testing::FakeHost;

TEST(AgentHost, ToolsReachTheTurnsHostThroughTheContext) {
  auto host = std::make_shared<FakeHost>();
  host->options_value = pj::Object{{"music", pj::Array{}}};
  host->json_answers.insert({"search_photos", pj::Value(pj::Array{pj::Object{{"id", "p1"}}})});
  vl_agent::tools::ToolContext context;
  context.project = vl_agent::testing::ProjectBuilder().slice("s", 0, 1000).build();
  EXPECT_EQ(vl_agent::tools::require_host(context).error(), "not available here (no editor)");

  context.host = host;
  auto reached = vl_agent::tools::require_host(context);
  ASSERT_TRUE(reached);
  vl_agent::Host& h = **reached;
  // options() is a copy each time: changing one leaves the next as it was.
  pj::Value options = h.options();
  options.as_object().insert("changed", true);
  EXPECT_EQ(pj::print_compact(h.options()), R"({"music":[]})");
  EXPECT_EQ(pj::print_compact(*h.search_photos("desk")), R"([{"id":"p1"}])");
  // Errors come back as the host's own text.
  EXPECT_EQ(h.use_photo("p9").error(), "search_photos first: that id is not in the last results");
  EXPECT_EQ(h.apply_preset(" Clean ", context.project).error(), "no preset named  Clean ");
  EXPECT_EQ(h.frames_at({1000, 2500}).error(), "not scripted: frames_at");
  EXPECT_EQ(host->calls, (std::vector<std::string>{"options", "options", "search_photos desk", "use_photo p9",
                                                   "apply_preset  Clean ", "frames_at 1000 2500"}));
  // The context shares the host; it lives as long as its last holder.
  host.reset();
  EXPECT_TRUE(context.host->measure_motion().error().starts_with("not scripted"));
}

}  // namespace
