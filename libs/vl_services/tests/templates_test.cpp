/*
 * Checks the lookup of built-in story templates, the listing of the user's template folders and
 * the place where those folders live. The lookup works on a fixed table, the listing on folders
 * the test makes, and the location on environment variables that the last test sets for itself.
 */
#include "vl_services/templates.h"

#include "vl_project/preset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vl_services::templates {
namespace {
namespace fs = std::filesystem;

TEST(StoryTemplates, LookupTrimsAndLowerCases) {
  struct Case {
    std::string_view in;
    std::string_view id;  // empty: nothing found
  };
  // The lookup goes by id: "feature short" is the lower-cased name of the first table entry, yet
  // it finds nothing.
  const Case cases[] = {{"Feature-Short \n", "feature-short"}, {"SALE", "sale"}, {"feature short", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const StoryTemplate* t = story_templates(c.in);
    EXPECT_EQ(t ? t->id : std::string_view{}, c.id);
  }
  EXPECT_EQ(story_template_table().front().name, "Feature short");
  EXPECT_EQ(story_template_table().back().id, "sale");
}

TEST(UserTemplates, ListsOnlyTemplateFoldersWithAProjectSortedByLowerCasedName) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "list";
  // The folder has a fixed name, so leftovers from an earlier run could change the count below.
  fs::remove_all(dir);
  for (const char* name : {"beta.vorelletemplate", "Alpha.vorelletemplate", "x.VORELLETEMPLATE", "empty.vorelletemplate"})
    fs::create_directories(dir / name);
  for (const char* name : {"beta.vorelletemplate", "Alpha.vorelletemplate", "x.VORELLETEMPLATE"})
    std::ofstream(dir / name / "project.json") << "{}";
  const auto list = list_templates(dir);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Alpha");
  EXPECT_EQ(list[1].name, "beta");
  EXPECT_EQ(list[1].path, dir / "beta.vorelletemplate");
  EXPECT_TRUE(list_templates(dir / "missing").empty());
}

TEST(UserTemplates, FolderIsBesideThePresetsInTheDocuments) {
  const char* old = std::getenv("HOME");
  // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
  // getenv.
  const std::string saved = old ? old : "";
  setenv("HOME", "/nowhere/home", 1);
  EXPECT_EQ(templates_dir(), fs::path("/nowhere/home/Documents/Vorelle Templates"));
  // A documents folder named elsewhere by the XDG user dirs file holds both the templates and
  // the presets.
  const fs::path config = fs::path(VL_TEST_TMP) / "user-dirs";
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(templates_dir(), fs::path("/nowhere/home/Papers/Vorelle Templates"));
  EXPECT_EQ(vl_project::preset::presets_dir(), fs::path("/nowhere/home/Papers/Vorelle Presets"));
  // Without HOME there is no templates folder at all, even though XDG_CONFIG_HOME still leads to
  // the user dirs file.
  unsetenv("HOME");
  EXPECT_EQ(templates_dir(), std::nullopt);
  setenv("HOME", saved.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vl_services::templates
