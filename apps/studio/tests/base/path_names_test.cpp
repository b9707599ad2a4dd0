// Path comparisons and the names of paths.
#include "app/base/path_names.h"

#include <gtest/gtest.h>

namespace vorelle::shell {
namespace {

// The "\\?\" prefix is dropped, whereas a network path keeps both leading slashes, hence four
// after "file:". Spaces stay as they are.
TEST(ShellHelpers, FileUri) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\\\?\\C:\\x\\y.png", "file:///C:/x/y.png"},
      {"\\\\host\\s\\a.png", "file:////host/s/a.png"},
      {"/home/u/a b.png", "file:///home/u/a b.png"},
      {"", "file:///"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(base::file_uri(in), out);
  }
}

// A trailing or doubled slash makes no difference, but a relative path never equals the absolute
// one with the same parts.
TEST(ShellHelpers, SamePathIgnoresSeparatorsNotCase) {
  EXPECT_TRUE(base::same_path("/a/B.vorelle/", "/a//B.vorelle"));
  EXPECT_FALSE(base::same_path("/a/b.vorelle", "/a/B.vorelle"));
  EXPECT_FALSE(base::same_path("a/b", "/a/b"));
}

}  // namespace
}  // namespace vorelle::shell
