/*
 * Checks saving a project folder as a template and making a new project from a template, using
 * real folders on disk. The tests that need a project copy the fixture package into a scratch
 * folder, call the library, then compare folder listings and file contents. Both directions must
 * leave their source as it was and must pick a numbered name when the plain one is taken.
 */
#include "vl_services/templates.h"

#include "vl_http/testing/payload.h"
#include "vl_project/package.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl_services::templates {
namespace {

namespace fs = std::filesystem;
// This lies in the source tree, so the tests copy it and alter only the copy.
const fs::path kNative = fs::path(VL_SOURCE_DIR) / "libs/vl_project/tests/fixtures/packages/Native.vorelle";

// Lists files and folders at every depth by relative path, sorted because the directory iterator
// promises no order, so two trees can be compared with ==. Contents are not looked at.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) out.push_back(fs::relative(e.path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TemplateSave, NamesAreCleaned) {
  struct Case {
    std::string in, out;
  };
  // The first row loses its punctuation and its runs of spaces shrink to one; a name with nothing
  // left becomes "Template video". In the last row 59 letters plus " yz" make 62 characters, and
  // the cut at 60 keeps the space.
  const Case cases[] = {
      {"  Demo: part 2 / final!  ", "Demo part 2 final"},
      {"???", "Template video"},
      {"", "Template video"},
      {std::string(70, 'a'), std::string(60, 'a')},
      {"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440", "\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"},
      {"a_b-c.d\te", "a_b-c.d e"},
      {std::string(59, 'x') + " yz", std::string(59, 'x') + " "},  // the cut is not trimmed again
  };
  for (const Case& c : cases) EXPECT_EQ(template_name(c.in), c.out) << c.in;
}

TEST(TemplateSave, CopiesWithoutBackupsUnderAFreeName) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  const fs::path project = dir / "Demo.vorelle";
  fs::copy(kNative, project, fs::copy_options::recursive);
  std::ofstream(project / "project.json.bak") << "old";
  std::ofstream(project / "data/project.json.bak") << "old";
  // Taken after the two backups are written, so the later comparison with the project also shows
  // that they stay there.
  const auto before = tree(project);

  const fs::path templates = dir / "Vorelle Templates";
  auto first = save_as_template(project, "Demo", templates);
  auto second = save_as_template(project, "Demo", templates);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*first, templates / "Demo.vorelletemplate");
  EXPECT_EQ(*second, templates / "Demo 2.vorelletemplate");
  auto expected = before;
  std::erase_if(expected, [](const std::string& p) { return p.ends_with("project.json.bak"); });
  EXPECT_EQ(tree(*first), expected);
  EXPECT_EQ(vl_http::testing::read_file(*first / "project.json"), vl_http::testing::read_file(project / "project.json"));
  EXPECT_EQ(tree(project), before);  // the project is not touched
  const auto listed = list_templates(templates);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Demo");

  auto not_project = save_as_template(dir / "nothing", "x", templates);
  ASSERT_FALSE(not_project);
  EXPECT_EQ(not_project.error(), (dir / "nothing").string() + " is not a Vorelle project");
}

TEST(ProjectFromTemplate, MakesANewlyNamedProjectWithANewId) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  const fs::path tpl = dir / "Launch.vorelletemplate";
  fs::copy(kNative, tpl, fs::copy_options::recursive);
  const std::string template_json = vl_http::testing::read_file(tpl / "project.json");
  const fs::path projects = dir / "projects";
  // An empty folder is enough to take the name, so the new project becomes "Launch 2", both on
  // disk and in its project name.
  fs::create_directories(projects / "Launch.vorelle");

  auto made = new_project_from_template(tpl, projects);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, projects / "Launch 2.vorelle");
  auto opened = vl_project::open_package(*made);
  ASSERT_TRUE(opened) << opened.error().fmt();
  auto original = vl_project::open_package(tpl);
  ASSERT_TRUE(original);
  EXPECT_EQ(opened->project.name, "Launch 2");
  EXPECT_NE(opened->project.id, original->project.id);
  EXPECT_EQ(opened->project.created_at, original->project.created_at);
  EXPECT_EQ(vl_http::testing::read_file(tpl / "project.json"), template_json);  // the template is not touched
}

TEST(ProjectFromTemplate, FailuresLeaveNothingBehind) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  const fs::path tpl = dir / "Broken.vorelletemplate";
  fs::copy(kNative, tpl, fs::copy_options::recursive);
  std::ofstream(tpl / "project.json", std::ios::trunc) << "{ not json";
  const fs::path projects = dir / "projects";
  auto made = new_project_from_template(tpl, projects);
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().starts_with("could not make a project from the template: ")) << made.error();
  // is_empty throws for a path that does not exist, so the failed call must have created the
  // projects folder, which this test does not do itself, and left no half-made project in it.
  EXPECT_TRUE(fs::is_empty(projects));

  auto none = new_project_from_template(dir / "Missing.vorelletemplate", projects);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), (dir / "Missing.vorelletemplate").string() + " is not a Vorelle template");
}

}  // namespace
}  // namespace vl_services::templates
