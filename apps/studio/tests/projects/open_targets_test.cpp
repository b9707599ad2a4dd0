// What an open request can name, and the names shown while it opens.
#include "app/projects/open_targets.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorelle::projects {
namespace {
namespace fs = std::filesystem;

fs::path fixture_file(const std::string& name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "helpers";
  fs::create_directories(dir);
  std::ofstream(dir / name) << "x";
  return dir / name;
}

TEST(ShellHelpers, DisplayName) {
  const std::pair<std::string, std::string> cases[] = {
      {"template:sale", "Sale"},
      {"template:no-such-story", "template:no-such-story"},  // no dot: the whole text is the stem
      {"template-file:/T/Demo.vorelletemplate", "Demo"},
      {"/P/My Demo.vorelle", "My Demo"},
      {"/P/My Demo.vorelle/", "My Demo"},
      {"/P/.hidden", ".hidden"},
      {"/P/archive.tar.gz", "archive.tar"},
      {"/", ""},
      {"/P/..", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(display_name(in), out);
  }
}

TEST(ShellHelpers, CanOpen) {
  const fs::path clip = fixture_file("clip.MP4");
  const std::pair<fs::path, bool> cases[] = {
      {clip, true},                          // an existing video, any case
      {"/nowhere/missing.mp4", false},       // a video must exist
      {"/nowhere/x.VORELLE", true},          // packages by name, existing or not
      {"/nowhere/y.RoveriReveze", true},
      {"/nowhere/x.txt", false},
      {"/nowhere/.vorelle", false},          // a leading dot is no extension
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in.string());
    EXPECT_EQ(can_open(in), out);
  }
}

}  // namespace
}  // namespace vorelle::projects
