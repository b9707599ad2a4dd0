/*
 * Runs a table of strings through parse_hex_color and compares each result exactly with the wanted
 * colour, or with nullopt where the string must be refused.
 */
#include <gtest/gtest.h>

#include "vl_render/color.h"

namespace vl_render {
namespace {

TEST(ParseHexColor, ReadsTheThreeLengthsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<Color> want;
  };
  const Color white{1, 1, 1, 1};
  // The three-digit form doubles each digit: #f80 reads as ff, 88, 00, so green is 136 / 255. Four
  // digits are refused, not taken as a short colour with alpha.
  const Case cases[] = {
      {"#ffffff", white},
      {"ffffff", white},
      {" \t#FFFFFF\u3000 ", white},
      {"##ffffff", white},
      {"#fff", white},
      {"#f80", Color{1, 136 / 255.0f, 0, 1}},
      {"#00000080", Color{0, 0, 0, 128 / 255.0f}},
      {"#1a2B3c", Color{0x1a / 255.0f, 0x2b / 255.0f, 0x3c / 255.0f, 1}},
      {"#ffff", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#fffff", std::nullopt},
      {"#gggggg", std::nullopt},
      {"#ff ff ff", std::nullopt},
      {"#ffé", std::nullopt},      // 3 scalars but 4 bytes
      {"#fféfff", std::nullopt},   // 6 scalars, 7 bytes
      {"#f\xe9\xff", std::nullopt},  // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_hex_color(c.text), c.want);
  }
}

}  // namespace
}  // namespace vl_render
