/*
 * Checks the search for a program by name in two forms, one over real files and one over invented
 * Windows directories. The first builds a small tree under VL_TEST_TMP and passes the search list
 * as an argument, so the environment's own PATH plays no part. The Windows form gets its directory
 * listings through a callback backed by a map, so no such directories have to exist.
 */
#include "vl_platform/executable_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace vl_platform {
namespace {

namespace fs = std::filesystem;

void make_file(const fs::path& p, fs::perms perms) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "#!/bin/sh\n";
  // The stream above is a temporary that closes at the end of its statement, so the text is
  // written before the mode changes, and the mode set here replaces what the umask left.
  fs::permissions(p, perms);
}

TEST(FindExecutableOnPath, TakesTheFirstExecutableRegularFile) {
  const fs::path root = fs::path(VL_TEST_TMP) / "path_search";
  fs::remove_all(root);
  make_file(root / "a" / "tool", fs::perms::owner_read | fs::perms::owner_write);  // no execute bit
  fs::create_directories(root / "b" / "tool");                                       // a directory
  make_file(root / "c" / "tool", fs::perms::owner_all);
  make_file(root / "d" / "tool", fs::perms::owner_all);
  // The list reads a, an empty entry, b, c, d: a/tool fails for its mode and b/tool for being a
  // directory, so c/tool wins, and d/tool shows that the first match is taken.
  const std::string path_list = (root / "a").string() + "::" + (root / "b").string() + ":" + (root / "c").string() +
                                ":" + (root / "d").string();
  EXPECT_EQ(find_executable_on_path("tool", path_list), root / "c" / "tool");
  EXPECT_EQ(find_executable_on_path("other", path_list), std::nullopt);
  EXPECT_EQ(find_executable_on_path("tool", ""), std::nullopt);
}

TEST(CurrentExecutable, NamesThisTestProgram) {
  auto exe = current_executable();
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->filename(), "vl_platform_tests");
}

struct WindowsCase {
  const char* what;
  std::optional<std::string_view> path;
  std::optional<std::string_view> pathext;
  std::optional<std::string_view> home;
  std::optional<std::string> found;
};

TEST(FindExecutableWindows, FollowsPathAndPathextRules) {
  const std::map<std::string, std::vector<DirEntry>> dirs = {
      {"C:\\tools", {{"FFmpeg.EXE", false}, {"ffmpeg", false}}},
      {"C:\\empty", {{"ffmpeg", false}}},  // the bare name is never a candidate
      {"C:\\dirs", {{"ffmpeg.exe", true}, {"ffmpeg.bat", false}}},
      {"C:\\Users\\me\\bin", {{"ffmpeg.com", false}, {"ffmpeg.exe", false}}},
  };
  // A directory the map lacks lists as empty, as C:\missing does in the first case, and the search
  // must go on to the next entry.
  ListDirectory list = [&](const std::string& d) {
    auto it = dirs.find(d);
    return it == dirs.end() ? std::vector<DirEntry>{} : it->second;
  };
  const WindowsCase cases[] = {
      {"spelled as listed", "C:\\missing;C:\\tools", ".COM;.EXE;.BAT", std::nullopt, "C:\\tools\\FFmpeg.EXE"},
      {"bare name skipped", "C:\\empty", ".COM;.EXE;.BAT", std::nullopt, std::nullopt},
      {"directory skipped, next extension", "C:\\dirs", ".EXE;.BAT", std::nullopt, "C:\\dirs\\ffmpeg.bat"},
      {"PATHEXT order within a directory", "~\\bin", ".EXE;.COM", "C:\\Users\\me", "C:\\Users\\me\\bin\\ffmpeg.exe"},
      {"entries without a dot ignored", "C:\\tools", "EXE;;.exe", std::nullopt, "C:\\tools\\FFmpeg.EXE"},
      {"no PATHEXT", "C:\\tools", std::nullopt, std::nullopt, std::nullopt},
      {"PATHEXT without extensions", "C:\\tools", "EXE", std::nullopt, std::nullopt},
      {"no PATH", std::nullopt, ".EXE", std::nullopt, std::nullopt},
      {"tilde without home stays", "~\\bin", ".EXE", std::nullopt, std::nullopt},
  };
  for (const WindowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(find_executable_windows("ffmpeg", c.path, c.pathext, c.home, list), c.found);
  }
}

}  // namespace
}  // namespace vl_platform
