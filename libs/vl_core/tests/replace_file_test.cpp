/*
 * Exercises replacing a file through a temporary one that is renamed over the target. Each test
 * works in its own emptied folder and reads the files back, so it sees both the new content and
 * any temporary left behind. Failures are provoked with non-empty folders at the temporary's or
 * target's name and with missing sources.
 */
#include "vl_core/replace_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vl {
namespace {

namespace fs = std::filesystem;

// Reads in binary, byte for byte; a file that cannot be opened reads as empty text.
std::string text_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test needs its own name, as whatever the folder held is deleted.
fs::path fresh_dir(const char* name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporary) {
  const fs::path dir = fresh_dir("replace_file_ok");
  // replace_file returns an error that tests false on success, while the result of
  // replace_file_via tests true on success.
  ASSERT_FALSE(replace_file(dir / "a.json", "first, and longer than the second"));
  // The second text is shorter, so bytes of the first would show if the file were overwritten in
  // place without being cut.
  ASSERT_FALSE(replace_file(dir / "a.json", "second"));
  EXPECT_EQ(text_of(dir / "a.json"), "second");
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  ASSERT_TRUE(replace_file_via(dir / "b.part", dir / "b.bin", std::string("\0x", 2)));
  EXPECT_EQ(text_of(dir / "b.bin"), std::string("\0x", 2));
  // Just a.json and b.bin may remain; a third entry would be a leftover temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(ReplaceFile, CopiesAFileOverTheTargetOrKeepsTheOld) {
  const fs::path dir = fresh_dir("replace_file_copy");
  std::ofstream(dir / "source.bin", std::ios::binary) << std::string("\0new bytes", 10);
  std::ofstream(dir / "copy.bin") << "old and longer";
  ASSERT_FALSE(copy_file_replacing(dir / "source.bin", dir / "copy.bin"));
  EXPECT_EQ(text_of(dir / "copy.bin"), std::string("\0new bytes", 10));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "a temporary stayed";

  EXPECT_TRUE(copy_file_replacing(dir / "missing.bin", dir / "copy.bin"));
  // A rename cannot put a file over a folder, so this copy fails at its last step, after the
  // source was readable.
  fs::create_directories(dir / "busy.bin" / "inside");
  EXPECT_TRUE(copy_file_replacing(dir / "source.bin", dir / "busy.bin"));
  EXPECT_EQ(text_of(dir / "copy.bin"), std::string("\0new bytes", 10));
  EXPECT_FALSE(fs::exists(dir / "busy.bin.tmp"));
  EXPECT_FALSE(fs::exists(dir / "copy.bin.tmp"));
}

TEST(ReplaceFile, FailuresNameTheirStepAndKeepTheTarget) {
  const fs::path dir = fresh_dir("replace_file_fail");
  std::ofstream(dir / "t.json") << "old";

  // The temporary file cannot be made: a folder sits at its name.
  fs::create_directories(dir / "t.tmp" / "inside");
  auto no_temporary = replace_file_via(dir / "t.tmp", dir / "t.json", "new");
  ASSERT_FALSE(no_temporary);
  // The reported path tells the failed step: the temporary's when writing it fails, the target's
  // when the rename does.
  EXPECT_EQ(no_temporary.error().path, dir / "t.tmp");
  EXPECT_EQ(text_of(dir / "t.json"), "old");
  fs::remove_all(dir / "t.tmp");

  // The rename cannot replace a non-empty folder: the failure is at the target, the temporary
  // stays for replace_file_via and is removed by replace_file.
  fs::create_directories(dir / "busy.json" / "inside");
  auto no_rename = replace_file_via(dir / "busy.part", dir / "busy.json", "new");
  ASSERT_FALSE(no_rename);
  EXPECT_EQ(no_rename.error().path, dir / "busy.json");
  EXPECT_TRUE(fs::is_regular_file(dir / "busy.part"));
  EXPECT_TRUE(replace_file(dir / "busy.json", "new"));
  EXPECT_FALSE(fs::exists(dir / "busy.tmp"));

  // Committing a temporary file that is not there.
  auto missing = commit_file(dir / "gone.part", dir / "gone.bin");
  ASSERT_FALSE(missing);
  // Here the temporary is named, not the target, because it is the missing one.
  EXPECT_EQ(missing.error().path, dir / "gone.part");
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace vl
