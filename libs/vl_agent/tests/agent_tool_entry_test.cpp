// The entry of every tool call: the checks before any executor, the order of the executors,
// the project restored after an error and the lanes repacked after a change.

#include "vl_agent/tool_entry.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_agent::testing::ProjectBuilder;
using vl_agent::tools::Executor;
using vl_agent::tools::ToolContext;
using vl_agent::tools::ToolOutput;
using vl_agent::tools::ToolResult;

ToolContext context_of(vl_project::Project project) {
  ToolContext c;
  // The rest of the context keeps its defaults, so no host is set. The last part of these tests
  // relies on that when `require_host` has to fail.
  c.project = std::move(project);
  return c;
}

// Two overlapping voice-overs on one row: a repack moves the second to a row of its own.
ToolContext overlapping_takes() {
  // Both takes cover the time from 2000 to 5000 ms and both start on row 0. Rows of {0, 0}
  // therefore show that no repack ran, and {0, 1} that one did.
  return context_of(ProjectBuilder().slice("s", 0, 60000).voice_over("a", 1000, 5000).voice_over("b", 2000, 5000).build());
}

// Reads the first scene without a check, so the project must have one.
std::vector<std::uint32_t> rows(const ToolContext& c) {
  std::vector<std::uint32_t> out;
  for (const auto& v : c.project.scenes[0].voice_overs) out.push_back(v.layer);
  return out;
}

// An executor that renames the first slice, then answers as told, for the names it knows.
Executor renaming(std::string_view known, std::function<ToolResult()> answer) {
  // The lambda copies the view, not its text, so the name must outlive the executor; a string
  // literal does. An empty optional means the name is not this executor's, and the next one is
  // asked.
  return [known, answer](ToolContext& c, std::string_view name, const pj::Value&) -> std::optional<ToolResult> {
    if (name != known) return std::nullopt;
    // The write comes before the answer, so even an error leaves a changed project behind for the
    // entry to undo.
    c.project.scenes[0].slices[0].id = "renamed";
    return answer();
  };
}

TEST(AgentToolEntry, AProjectWithoutScenesAnswersEveryName) {
  // An unknown name and an empty one get the scene error too, not "unknown tool", so the check for
  // a scene comes before the search for an executor.
  for (const char* name : {"get_options", "add_chapter", "", "no_such_tool"}) {
    ToolContext c = context_of(ProjectBuilder().no_scene().build());
    auto r = vl_agent::tools::run_tool(c, name, pj::Value());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the project has no scene") << name;
  }
  EXPECT_EQ(vl_agent::tools::first_scene_slices(ProjectBuilder().no_scene().build()).error(), "the project has no scene");
}

TEST(AgentToolEntry, UnknownNamesAreAnsweredAsSent) {
  for (const char* name : {"", "Get_project", "get_project ", "nothing"}) {
    ToolContext c = overlapping_takes();
    // With no executors each name falls through to the error. The message keeps the capital and
    // the trailing space, and for the empty name it ends right after "unknown tool ".
    auto r = vl_agent::tools::run_tool_with(c, name, pj::Value(), {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "unknown tool " + std::string(name));
  }
}

TEST(AgentToolEntry, TheFirstExecutorThatKnowsTheNameAnswers) {
  std::vector<std::string> asked;
  auto spy = [&asked](std::string tag, std::optional<std::string> knows) -> Executor {
    // `tag` and `knows` are copied because they are parameters of `spy` and are gone when the
    // executor runs. `asked` is shared by reference and must outlive the executors.
    return [&asked, tag, knows](ToolContext&, std::string_view name, const pj::Value&) -> std::optional<ToolResult> {
      // Noted before the name is compared, so an executor that declines is listed too.
      asked.push_back(tag);
      // An empty optional equals no string, so the spy made with `std::nullopt` declines whatever
      // it is asked.
      if (knows != name) return std::nullopt;
      return ToolResult(ToolOutput::read_str(pj::Value(tag), "s"));
    };
  };
  const Executor executors[] = {spy("items", std::nullopt), spy("layers", "x"), spy("chapters", "x")};
  ToolContext c = overlapping_takes();
  auto r = vl_agent::tools::run_tool_with(c, "x", pj::Value(), executors);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, "\"layers\"");
  // "chapters" knows "x" as well but is missing here: the search ends at the first answer.
  EXPECT_EQ(asked, (std::vector<std::string>{"items", "layers"}));
}

TEST(AgentToolEntry, ErrorsRestoreTheProjectAndOnlyChangesRepackTheLanes) {
  // The three rows separate the two effects. An error brings back slice "s". A read keeps what the
  // executor wrote but leaves the rows alone. Only a result marked as changed both keeps the write
  // and repacks, which moves take "b" to row 1.
  const struct {
    const char* what;
    std::function<ToolResult()> answer;
    const char* first_slice;
    std::vector<std::uint32_t> rows;
  } cases[] = {
      {"failed after writing", [] { return ToolResult(vl::Err(std::string("no such mask"))); }, "s", {0, 0}},
      {"read", [] { return ToolResult(ToolOutput::read_str(pj::Value(true), "Read")); }, "renamed", {0, 0}},
      {"changed", [] { return ToolResult(ToolOutput::changed_str(pj::Value(true), "Edited")); }, "renamed", {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new context for each row, since the executor writes into it.
    ToolContext context = overlapping_takes();
    const Executor executors[] = {renaming("edit", c.answer)};
    (void)vl_agent::tools::run_tool_with(context, "edit", pj::Value(), executors);
    EXPECT_EQ(context.project.scenes[0].slices[0].id, c.first_slice);
    EXPECT_EQ(rows(context), c.rows);
  }
}

TEST(AgentToolEntry, HostTitleAndSpanHelpers) {
  ToolContext c = overlapping_takes();
  EXPECT_EQ(vl_agent::tools::require_host(c).error(), "not available here (no editor)");
  // A blank title, a number, a missing key and a value that is no object give the same message.
  for (const char* input : {R"({"title":"  "})", R"({"title":5})", "{}", "[]"})
    EXPECT_EQ(vl_agent::tools::require_title(*pj::parse(input)).error(), "`title` is required") << input;
  EXPECT_EQ(*vl_agent::tools::require_title(*pj::parse(R"({"title":" Intro\n"})")), "Intro");

  // Two kept slices, the second at double speed; the middle of the source is cut.
  const auto segments = vl_engine::timeline::build_segments(
      ProjectBuilder().slice("a", 0, 1000).slice("b", 3000, 4000, 2).build().scenes[0].slices);
  // Source time 500 lies in the first slice, which starts the timeline, so it maps to 500. The
  // span reaches across the cut into the second slice and still counts as found.
  const auto both = vl_agent::tools::timeline_span(segments, 500, 3500);
  EXPECT_TRUE(both.found);
  EXPECT_DOUBLE_EQ(both.start_ms, 500);
  EXPECT_DOUBLE_EQ(both.end_ms, 2000);
  // 1500 to 2500 lies wholly in the cut between source times 1000 and 3000, so no part of it is on
  // the timeline.
  EXPECT_FALSE(vl_agent::tools::timeline_span(segments, 1500, 2500).found);
}

TEST(AgentToolEntry, AreaRectClampsIntoTheFrame) {
  // The results fit a start held between 0 and 0.99 of the frame and a size held between 0.01 and
  // what is left of it. For x 0.995 the start becomes 0.99 * 1920 = 1900.8, rounded to 1901, and
  // the width 0.01 * 1920 = 19.2, rounded to 19. The height 9 becomes the whole 1080.
  const struct {
    const char* entry;
    vl_agent::items::PixelRect rect;
  } cases[] = {
      {R"({"x":0.25,"y":0.5,"width":0.5,"height":0.25})", {480, 540, 960, 270}},
      {R"({"x":0.995,"y":0.999,"width":0.5,"height":0.5})", {1901, 1069, 19, 11}},
      {R"({"x":-1,"y":2,"width":0,"height":0})", {0, 1069, 19, 11}},
      {R"({"x":0,"y":0,"width":0.0001,"height":9})", {0, 0, 19, 1080}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    auto r = vl_agent::items::area_rect(*pj::parse(c.entry), 1920, 1080);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.rect);
  }
  // The width and height are missing as well, but `x` is named first. A string such as "2" is not
  // converted to a number, and a value that is no object fails like one without `x`.
  EXPECT_EQ(vl_agent::items::area_rect(*pj::parse(R"({"y":1})"), 1920, 1080).error(), "`x` must be a number");
  EXPECT_EQ(vl_agent::items::area_rect(*pj::parse(R"({"x":1,"y":1,"width":"2"})"), 1920, 1080).error(),
            "`width` must be a number");
  EXPECT_EQ(vl_agent::items::area_rect(pj::Value(3), 1920, 1080).error(), "`x` must be a number");
}

}  // namespace
