/*
 * Checks that text is cut at each '\n' and nowhere else, so three line feeds give four lines and a
 * '\r' stays with its line.
 */
#include "vl_core/split_lines.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(SplitLines, KeepsEveryLineEmptyOnesToo) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(split_lines("one\ntwo"), (V{"one", "two"}));
  EXPECT_EQ(split_lines(""), V{""});
  EXPECT_EQ(split_lines("\n"), (V{"", ""}));
  EXPECT_EQ(split_lines("a\n\nb\n"), (V{"a", "", "b", ""}));
  EXPECT_EQ(split_lines("a\r\nb"), (V{"a\r", "b"}));
}

}  // namespace
}  // namespace vl
