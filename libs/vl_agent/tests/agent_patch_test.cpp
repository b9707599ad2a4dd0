// patch_project: JSON Patch on the project's document, all of a call's operations or none, and
// the read-back that refuses a document the project's readers would lose parts of.

#include "vl_agent/json_pointer.h"
#include "vl_agent/patch_project.h"
#include "vl_agent/project_document.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/tool_entry.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_project/tracks.h"

#include <gtest/gtest.h>

namespace patch_tests {

namespace pj = vl_json;
using vl_agent::testing::ProjectBuilder;
using vl_agent::tools::ToolContext;

// Gives each case its own project with known contents: a list and four numbers under data, one
// slice so that the scene check passes, and a text clip on a track for the tests of extension
// lists.
ToolContext patch_fixture() {
  ToolContext c;
  c.project = ProjectBuilder().slice("s0", 0, 10000).build();
  c.project.version = "4.0.0";
  c.project.name = "Demo";
  // The order of these inserts matters: one case removes "b" and compares the whole printed
  // object, where the last member, "d", has moved into the gap.
  c.project.data.insert("list", pj::Array{1, 2, 3});
  c.project.data.insert("a", 1);
  c.project.data.insert("b", 2);
  c.project.data.insert("c", 3);
  c.project.data.insert("d", 4);
  vl_project::Clip title;
  title.id = "t1";
  title.source_end_ms = 2000;
  // The text part is absent until emplace creates it; its content can be set only after that.
  title.text.emplace().content = "Hello";
  vl_project::Track lane;
  lane.id = "lane";
  lane.kind = vl_project::ItemTrackKind::Text;
  lane.clips.push_back(title);
  // Stores the track in the scene, where a patch reaches its clip as /scenes/0/vlTracks/0/clips/0.
  vl_project::tracks::write_tracks(c.project.scenes[0], {lane});
  return c;
}

// Reads a value back through the document form of the project, the same form that patch paths
// refer to. A missing value gives "(nothing)", which keeps it apart from a null that is present
// and prints as null.
std::string at(const vl_project::Project& project, std::string_view pointer) {
  const pj::Value document = vl_agent::json::project_to_value(project);
  const pj::Value* found = vl_agent::json::resolve_pointer(document, pointer);
  return found ? pj::print_compact(*found) : "(nothing)";
}

// Goes through run_tool, so the input checks and the entry's restore after a failure are part of
// what is tested. `ops` has to be valid JSON, since the parse result is used directly.
vl_agent::tools::ToolResult patch(ToolContext& c, std::string_view ops) {
  return vl_agent::tools::run_tool(c, "patch_project", pj::Object{{"ops", *pj::parse(ops)}});
}

// Two strings describe a failing call and five a successful one. With these constructors a row of
// three or four strings does not compile, so a success row cannot leave out its pointer, value or
// summary.
struct PatchCase {
  PatchCase(const char* o, const char* e) : ops(o), error(e) {}
  PatchCase(const char* o, const char* e, const char* p, const char* x, const char* s)
      : ops(o), error(e), pointer(p), expected(x), summary(s) {}
  const char* ops;
  const char* error;         // empty: the call succeeds
  const char* pointer = "";  // then the value there reads as `expected`
  const char* expected = "";
  const char* summary = "";
};

// The summary of a single operation is its path without the leading slash and without "config/":
// /config/cursor/size becomes "Changed cursor/size". Any other number of operations is counted
// instead, so two give "Changed 2 settings" and an empty list gives "Changed 0 settings".
TEST(AgentPatch, OperationsAndTheirFailures) {
  // On [1,2,3], add at 3 appends because the index equals the size, while 4 is refused; add at 1
  // pushes 2 and 3 back. The parent is resolved before the op name is judged: `move` at /data/a is
  // unsupported, but at /nope/a the missing parent is reported first. In a key, ~1 stands for a
  // slash, so a~1b names "a/b". A new scene may have no slices as long as another scene has a
  // clip.
  const PatchCase cases[] = {
      // Array indices: add reads "+" and leading zeros, replace does not.
      {R"([{"op":"add","path":"/data/list/3","value":9}])", "", "/data/list", "[1,2,3,9]", "Changed data/list/3"},
      {R"([{"op":"add","path":"/data/list/-","value":9}])", "", "/data/list", "[1,2,3,9]", "Changed data/list/-"},
      {R"([{"op":"add","path":"/data/list/4","value":9}])", "index 4 is past the end of /data/list"},
      {R"([{"op":"add","path":"/data/list/+1","value":9}])", "", "/data/list", "[1,9,2,3]", "Changed data/list/+1"},
      {R"([{"op":"add","path":"/data/list/01","value":9}])", "", "/data/list", "[1,9,2,3]", "Changed data/list/01"},
      {R"([{"op":"add","path":"/data/list/x","value":9}])", "bad array index in /data/list/x"},
      {R"([{"op":"replace","path":"/data/list/01","value":9}])", "nothing at /data/list/01 to replace (use add)"},
      {R"([{"op":"replace","path":"/data/list/1","value":9}])", "", "/data/list", "[1,9,3]", "Changed data/list/1"},
      {R"([{"op":"remove","path":"/data/list/3"}])", "nothing at /data/list/3"},
      {R"([{"op":"remove","path":"/data/list/-"}])", "bad array index in /data/list/-"},
      {R"([{"op":"remove","path":"/data/list/0"}])", "", "/data/list", "[2,3]", "Changed data/list/0"},
      // Keys, escapes and the order after a remove.
      {R"([{"op":"add","path":"/data/a~1b","value":1},{"op":"replace","path":"/data/a~1b","value":2}])", "",
       "/data/a~1b", "2", "Changed 2 settings"},
      {R"([{"op":"remove","path":"/data/b"}])", "", "/data", R"({"list":[1,2,3],"a":1,"d":4,"c":3})", "Changed data/b"},
      {R"([{"op":"replace","path":"/data/zz","value":1}])", "nothing at /data/zz to replace (use add)"},
      {R"([{"op":"add","path":"/data/zz","value":null}])", "", "/data/zz", "null", "Changed data/zz"},
      {R"([{"op":"add","path":"/data/zz"}])", "`add` at /data/zz needs a value"},
      {R"([{"op":"replace","path":"/data/a"}])", "`replace` at /data/a needs a value"},
      // Protected and malformed paths, op texts.
      {R"([{"op":"remove","path":"/version"}])", "/version cannot be changed"},
      {R"([{"op":"replace","path":"/id","value":"x"}])", "/id cannot be changed"},
      {R"([{"op":"add","path":"/createdAt","value":"x"}])", "/createdAt cannot be changed"},
      {R"([{"op":"replace","path":"name","value":"x"}])", "`name` is not a JSON pointer (it starts with /)"},
      {R"([{"op":"replace","path":"config/x","value":1}])", "nothing at config"},
      {R"([{"op":"move","path":"/data/a"}])", "unsupported op `move` (use replace, add or remove)"},
      {R"([{"op":"Add","path":"/data/a","value":1}])", "unsupported op `Add` (use replace, add or remove)"},
      {R"([{"op":"move","path":"/nope/a"}])", "nothing at /nope"},
      {R"([{"path":"/data/a"}])", "each op needs `op`"},
      {R"([5])", "each op needs `op`"},
      {R"([{"op":"add","path":7}])", "each op needs `path`"},
      // Under a value that is neither object nor list.
      {R"([{"op":"add","path":"/config/cursor/size/x","value":1}])", "/config/cursor/size is not an object or a list"},
      {R"([{"op":"replace","path":"/config/cursor/size/x","value":1}])",
       "nothing at /config/cursor/size/x to replace (use add)"},
      // The read-back and the scene check.
      {R"([{"op":"remove","path":"/updatedAt"}])", "the patched project is not valid: missing field `updatedAt`"},
      {R"([{"op":"remove","path":"/name"}])", "the patched project is not valid: missing field `name`"},
      {R"([{"op":"remove","path":"/lastSavedAt"}])", "", "/lastSavedAt", "null", "Changed lastSavedAt"},
      {R"([{"op":"remove","path":"/data"}])", "", "/data", "{}", "Changed data"},
      {R"([{"op":"replace","path":"/scenes","value":[]}])", "the project needs a scene with at least one clip"},
      {R"([{"op":"replace","path":"/scenes/0/slices","value":[]}])", "the project needs a scene with at least one clip"},
      {R"([{"op":"add","path":"/scenes/-","value":{"type":"recording","id":"2","name":"","zooms":[],"slices":[],"layouts":[],"masks":[],"voiceOvers":[]}}])",
       "", "/scenes/1/slices", "[]", "Changed scenes/-"},
      {R"([{"op":"add","path":"/notes","value":"kept"}])", "", "/notes", R"("kept")", "Changed notes"},
      {R"([{"op":"replace","path":"/config/cursor/size","value":64.0}])", "", "/config/cursor/size", "64.0",
       "Changed cursor/size"},
      {R"([])", "", "/name", R"("Demo")", "Changed 0 settings"},
  };
  // Each case starts from a fresh fixture, so the order of the rows has no effect on the results.
  for (const PatchCase& k : cases) {
    ToolContext c = patch_fixture();
    const vl_project::Project before = c.project.clone();
    auto r = patch(c, k.ops);
    // A row with error text expects a failure. The continue is needed because a failed result has
    // no content or summary for the checks below.
    if (*k.error) {
      ASSERT_FALSE(r) << k.ops;
      EXPECT_EQ(r.error(), k.error) << k.ops;
      // A failed call must leave the whole project equal to the clone, not only the value its path
      // names.
      EXPECT_TRUE(c.project == before) << k.ops;
      continue;
    }
    ASSERT_TRUE(r) << k.ops << ": " << r.error();
    EXPECT_EQ(r->content, R"({"ok":true})");
    EXPECT_EQ(r->summary, k.summary) << k.ops;
    EXPECT_TRUE(r->project_changed);
    // The printed text also tells number kinds apart: the integer 9 reads back as 9 and the size
    // as 64.0.
    EXPECT_EQ(at(c.project, k.pointer), k.expected) << k.ops;
  }
}

// A top-level key the project has no field for lands in `extra`. The last check shows that
// write_record puts it back at the top level, so it is not lost when the project is written.
TEST(AgentPatch, ANewTopLevelKeyIsSavedWithTheProject) {
  ToolContext c = patch_fixture();
  ASSERT_TRUE(patch(c, R"([{"op":"add","path":"/notes","value":{"x":1}}])"));
  const pj::Value* kept = pj::object_get(c.project.extra, "notes");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(pj::print_compact(*kept), R"({"x":1})");
  EXPECT_EQ(pj::print_compact(*pj::write_record(c.project).find("notes")), R"({"x":1})");
}

// The first operation would succeed alone. The second fails after it, so a name of "Other" would
// mean that the operations were applied to the project one by one.
TEST(AgentPatch, ASecondFailingOpLeavesNothingOfTheFirst) {
  ToolContext c = patch_fixture();
  const vl_project::Project before = c.project.clone();
  auto r = patch(c, R"([{"op":"replace","path":"/name","value":"Other"},{"op":"remove","path":"/data/nope"}])");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "nothing at /data/nope");
  EXPECT_EQ(c.project.name, "Demo");
  EXPECT_TRUE(c.project == before);
  // The tool itself, without the entry's restore, leaves the working project alone too.
  pj::Value ops = *pj::parse(R"([{"op":"replace","path":"/name","value":"Other"},{"op":"add","path":"/x/y","value":1}])");
  // Calls the patch function directly, so run_tool cannot hide a change by restoring the project.
  // The second operation fails because add does not create missing parents: /x has to exist before
  // /x/y can be added.
  auto direct = vl_agent::tools::patch_project(c.project, ops.as_array());
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.error(), "nothing at /x");
  EXPECT_TRUE(c.project == before);
}

// A missing `ops` and one of the wrong type give the same message. A string that holds "[]" is not
// parsed, and a bare list as the whole input is not taken for the operations. An empty list under
// `ops` is valid, as the table above shows.
TEST(AgentPatch, OpsMustBeAList) {
  for (const char* input : {"null", "{}", R"({"ops":{}})", R"({"ops":"[]"})", "[]"}) {
    ToolContext c = patch_fixture();
    auto r = vl_agent::tools::run_tool(c, "patch_project", *pj::parse(input));
    ASSERT_FALSE(r) << input;
    EXPECT_EQ(r.error(), "`ops` must be a list") << input;
  }
}

// A broken extension list would pass the scene reader, which keeps it as a key it does not know,
// and would then read as empty: its titles, clips or chapters would vanish.
TEST(AgentPatch, AnExtensionListTheReadersCannotReadIsRefused) {
  // The rows break the lists at different depths: a number, an object or a string in place of the
  // list, an element that is no object, an id that is a number, and a clip time that is text.
  const char* const cases[] = {
      R"([{"op":"replace","path":"/scenes/0/vlTracks","value":5}])",
      R"([{"op":"replace","path":"/scenes/0/vlTracks/0/clips/0/outputStartMs","value":"soon"}])",
      R"([{"op":"add","path":"/scenes/0/vlMedia","value":[{"id":7}]}])",
      R"([{"op":"add","path":"/scenes/0/vlAudioClips","value":{"id":"a"}}])",
      R"([{"op":"add","path":"/scenes/0/vlMusicClips","value":[true]}])",
      R"([{"op":"add","path":"/scenes/0/vlChapters","value":"none"}])",
  };
  for (const char* ops : cases) {
    ToolContext c = patch_fixture();
    const vl_project::Project before = c.project.clone();
    auto r = patch(c, ops);
    ASSERT_FALSE(r) << ops;
    // Only the prefix and the presence of more text are checked here, so the readers can reword
    // their messages without breaking these rows.
    EXPECT_TRUE(r.error().starts_with("the patched project is not valid: ")) << r.error();
    EXPECT_GT(r.error().size(), std::string_view("the patched project is not valid: ").size()) << ops;
    EXPECT_TRUE(c.project == before) << ops;
  }
  // The reader's own message follows.
  ToolContext c = patch_fixture();
  // The first row sets vlTracks to 5, so reading 5 directly gives the message to expect, and the
  // test does not repeat the reader's wording.
  auto r = patch(c, cases[0]);
  auto reader = vl_project::tracks::tracks_from_value(pj::Value(5));
  ASSERT_FALSE(reader);
  EXPECT_EQ(r.error(), "the patched project is not valid: " + reader.error().text());
}

// A bad list that was in the scene before the patch does not block a change elsewhere. Without
// this rule, one unreadable value would make every patch of such a project fail, even one that
// only sets the cursor size.
TEST(AgentPatch, AnUntouchedSceneKeepsWhatItHeld) {
  ToolContext c = patch_fixture();
  // Written straight into `extra`, because patch_project refuses a string as the chapter list.
  pj::object_insert(c.project.scenes[0].extra, "vlChapters", pj::Value("broken before"));
  ASSERT_TRUE(patch(c, R"([{"op":"replace","path":"/config/cursor/size","value":64.0}])"));
  // The value must also survive the trip through the document unchanged, not be dropped or
  // emptied.
  EXPECT_EQ(pj::print_compact(*pj::object_get(c.project.scenes[0].extra, "vlChapters")), R"("broken before")");
}

}  // namespace patch_tests
