// Shaped labels: which texts go to the text engine, and the request they make.
#include "app/base/shaped_text.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace vorelle::widgets {
namespace {

TEST(ShapedText, WhichTextsAreShapedAndHowTheyAlign) {
  struct Case {
    const char* text;
    bool shaped, rtl;
  };
  const Case cases[] = {
      {"An English sentence.", false, false},
      {"A word \u05E9\u05DC\u05D5\u05DD in Hebrew", true, false},  // first strong letter is Latin
      {"\u0645\u0631\u062D\u0628\u0627 world", true, true},
      {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", true, false},      // Thai
      {"\u0928\u092E\u0938\u094D\u0924\u0947", true, false},      // Devanagari
      {"   \u05D0", true, true},
      {"", false, false},
      {"12 \u00A9 \u0627", true, true},                            // digits and the sign are not letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::needs_shaping(c.text), c.shaped);
    EXPECT_EQ(base::starts_right_to_left(c.text), c.rtl);
  }
}

TEST(ShapedText, RequestLinesWordsAndColour) {
  const auto b = base::shaped_request("one two\n\u05D0  three", IM_COL32(64, 32, 128, 128), 21, 300);
  ASSERT_EQ(b.words.size(), 4u);
  EXPECT_EQ(b.words[1].text, "two");
  EXPECT_EQ(b.words[1].line, 0u);
  EXPECT_EQ(b.words[2].line, 1u);
  EXPECT_EQ(b.words[3].text, "three");
  EXPECT_FLOAT_EQ(b.color[0], 128 / 255.0f);  // 64 unpremultiplied at alpha 128
  EXPECT_FLOAT_EQ(b.color[2], 1.0f);          // capped at 255
  EXPECT_FLOAT_EQ(b.color[3], 128 / 255.0f);
  EXPECT_EQ(b.align, 0);
  EXPECT_EQ(b.size, 21);
  EXPECT_EQ(b.max_width, 300);
  EXPECT_EQ(base::shaped_request("\u0627 a", IM_COL32_WHITE, 14, 40).align, 2);
  EXPECT_EQ(base::key_number(-3), 0u);
  EXPECT_EQ(base::key_number(1e12), 4294967295u);
  EXPECT_EQ(base::key_number(210.7), 210u);
}

}  // namespace
}  // namespace vorelle::widgets
