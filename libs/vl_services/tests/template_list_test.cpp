// Which folder entries are templates, and the order of the templates list.
#include "vl_services/templates.h"

#include "vl_http/testing/payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vl_services::templates {
namespace {

namespace fs = std::filesystem;

fs::path fresh_folder() { return vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "template-list"); }

void make_template(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "project.json") << "{}";
}

std::vector<std::string> names(const std::vector<UserTemplate>& list) {
  std::vector<std::string> out;
  for (const UserTemplate& t : list) out.push_back(t.name);
  return out;
}

TEST(TemplateList, OnlyFoldersNamedExactlySoWithAProjectFileAreTemplates) {
  const fs::path dir = fresh_folder();
  for (const char* name : {"Intro.vorelletemplate", "a.b.vorelletemplate", "Caps.VORELLETEMPLATE", "Mixed.VorelleTemplate",
                           ".vorelletemplate", "Trailing.vorelletemplate.", "Intro.vorelletemplate.bak"})
    make_template(dir / name);
  // A file of that name, a template whose project.json is a folder, one without project.json.
  std::ofstream(dir / "File.vorelletemplate") << "{}";
  fs::create_directories(dir / "Nested.vorelletemplate" / "project.json");
  fs::create_directories(dir / "Empty.vorelletemplate");
  // project.json is followed through a link, and a link to nothing is no file.
  fs::create_directories(dir / "Linked.vorelletemplate");
  fs::create_symlink(dir / "Intro.vorelletemplate" / "project.json", dir / "Linked.vorelletemplate" / "project.json");
  fs::create_directories(dir / "Dangling.vorelletemplate");
  fs::create_symlink(dir / "gone.json", dir / "Dangling.vorelletemplate" / "project.json");

  std::vector<std::string> listed = names(list_templates(dir));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Intro", "Linked", "a.b"}));
  EXPECT_TRUE(is_template_file(dir / "a.b.vorelletemplate"));
  EXPECT_FALSE(is_template_file(dir / ".."));
  EXPECT_FALSE(is_template_file(dir / ""));
  EXPECT_TRUE(list_templates(dir / "File.vorelletemplate").empty());
}

TEST(TemplateList, LowerCasedNamesInUtf8ByteOrder) {
  struct Case {
    std::string_view a, b;
    bool before;
  };
  const Case cases[] = {
      {"Alpha", "alpha", false}, {"alpha", "Alpha", false}, {"alpha", "beta", true},   {"Beta", "alpha", false},
      {"zebra", "\u00e4pfel", true},  // "ä" is C3 A4 in UTF-8, after "z"
      {"\u00c4pfel", "zebra", false},  // and so is "Ä" once lower-cased
      {"Ab", "abc", true},            {"abc", "Ab", false},
      // The full mapping: "İ" becomes "i" and a combining dot, which sorts after a bare "i".
      {"i", "\u0130", true},           {"\u0130", "i", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + std::string(c.b));
    EXPECT_EQ(by_lowercase_name(c.a, c.b), c.before);
  }
}

TEST(TemplateList, NamesEqualWhenLowerCasedKeepTheListingsOrder) {
  const fs::path dir = fresh_folder();
  for (const char* name : {"beta", "Alpha", "alpha", "\u00e4pfel", "zulu"}) make_template(dir / (std::string(name) + ".vorelletemplate"));
  // The two alphas in the order the folder listing gives them.
  std::vector<std::string> alphas;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    if (stem == "Alpha" || stem == "alpha") alphas.push_back(stem);
  }
  ASSERT_EQ(alphas.size(), 2u);
  EXPECT_EQ(names(list_templates(dir)), (std::vector<std::string>{alphas[0], alphas[1], "beta", "zulu", "\u00e4pfel"}));
}

}  // namespace
}  // namespace vl_services::templates
