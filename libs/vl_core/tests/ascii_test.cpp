/*
 * Checks that ASCII case folding changes the letters A to Z alone, both when comparing and when
 * lowering.
 */
#include "vl_core/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vl {
namespace {

TEST(Ascii, EqualIgnoringCaseFoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // "@" and "`" (0x40 and 0x60) differ by 0x20 just as "A" and "a" do, and so do "[" and "{";
  // folding by that bit alone would wrongly make them equal.
  const Case cases[] = {
      {"", "", true},          {"PNG", "png", true},        {"Content-Length", "content-length", true},
      {"png", "pn", false},    {"@", "`", false},           {"[", "{", false},
      {"\u00C9", "\u00E9", false},  // É and é differ: only ASCII letters fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal);
  }
}

TEST(Ascii, LowerFoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower(""), "");
  EXPECT_EQ(ascii_lower("Clip.MP4"), "clip.mp4");
  EXPECT_EQ(ascii_lower("@[`{"), "@[`{");
  EXPECT_EQ(ascii_lower("\u00C9X"), "\u00C9x");  // É keeps its case
}

}  // namespace
}  // namespace vl
