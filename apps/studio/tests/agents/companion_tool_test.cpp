// The companion tool is found beside the program only as a file.
#include "app/agents/companion_tool.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorelle::agents {
namespace {
namespace fs = std::filesystem;

TEST(CompanionTool, OnlyAFileBesideTheProgramCounts) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "companion";
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  std::ofstream(dir / "bin/vorelle") << "program";
  EXPECT_EQ(companion_tool_beside(dir / "bin/vorelle"), std::nullopt);
  fs::create_directories(dir / "bin/vl");  // a folder of that name is no tool
  EXPECT_EQ(companion_tool_beside(dir / "bin/vorelle"), std::nullopt);
  fs::remove(dir / "bin/vl");
  std::ofstream(dir / "bin/vl") << "tool";
  EXPECT_EQ(companion_tool_beside(dir / "bin/vorelle"), fs::canonical(dir / "bin") / "vl");
  // A link to the program resolves to the program's own folder.
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "bin/vorelle", dir / "elsewhere/vorelle");
  EXPECT_EQ(companion_tool_beside(dir / "elsewhere/vorelle"), fs::canonical(dir / "bin") / "vl");
}

}  // namespace
}  // namespace vorelle::agents
