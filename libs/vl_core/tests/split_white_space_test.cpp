/*
 * Checks that runs of Unicode white space separate words and give no empty ones, even at the ends.
 */
#include "vl_core/split_white_space.h"

#include <gtest/gtest.h>

namespace vl::unicode {
namespace {

TEST(SplitWhiteSpace, SplitsAtRunsOfWhiteSpace) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(split_white_space("  one\u00A0\u3000two\tthree  "), (V{"one", "two", "three"}));
  // The invalid byte \xff is a word of its own, passed through unchanged.
  EXPECT_EQ(split_white_space("a\u200Bb \xff c"), (V{"a\u200Bb", "\xff", "c"}));  // not White_Space: kept
  EXPECT_EQ(split_white_space(" \u2028 "), V{});
  EXPECT_EQ(split_white_space(""), V{});
}

}  // namespace
}  // namespace vl::unicode
