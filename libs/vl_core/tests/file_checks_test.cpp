/*
 * Builds a small tree of files, folders and symbolic links on disk, then asks is_file and
 * is_plain_file about each path in it and about paths that cannot be examined.
 */
#include "vl_core/file_checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vl {
namespace {

namespace fs = std::filesystem;

TEST(FileChecks, IsFileFollowsLinksIsPlainFileDoesNotAndBothAnswerFalseOnErrors) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "file_checks";
  // Links left by an earlier run must go first: create_symlink throws when its name is already
  // taken.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "file") << "x";
  fs::create_symlink(dir / "file", dir / "link-to-file");
  fs::create_symlink(dir / "folder", dir / "link-to-folder");
  // Nothing creates "gone"; a symbolic link can be made without its target, which gives the
  // dangling case.
  fs::create_symlink(dir / "gone", dir / "dangling");
  struct Case {
    fs::path path;
    bool file;
    bool plain_file;  // the file itself, not through a link
  };
  const Case cases[] = {
      {dir / "file", true, true},
      {dir / "link-to-file", true, false},
      {dir / "folder", false, false},
      {dir / "link-to-folder", false, false},
      {dir / "dangling", false, false},
      {dir / "missing", false, false},
      {dir / "file" / "below", false, false},        // a file where a folder is expected
      {dir / std::string(300, 'n'), false, false},  // a name too long to examine
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_file(c.path), c.file) << c.path;
    EXPECT_EQ(is_plain_file(c.path), c.plain_file) << c.path;
  }
}

}  // namespace
}  // namespace vl
