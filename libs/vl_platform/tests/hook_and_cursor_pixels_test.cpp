#include <gtest/gtest.h>

#include "vl_platform/cursor_image.h"
#include "vl_platform/input_hook.h"

namespace vl_platform {
namespace {

TEST(KeysymText, PrintableSymbolsTypeTheirTextOthersNothing) {
  struct Case {
    std::uint32_t keysym;
    std::string text;
  };
  const Case cases[] = {
      {'a', "a"},        {'A', "A"},          {0xe9, "\xc3\xa9"} /* eacute */, {0x100263a, "\xe2\x98\xba"},
      {0xff0d, "\r"},    {0xff09, "\t"},      {0xff08, "\b"},                 {0xff1b, "\x1b"},
      {0xffe1, ""} /* Shift_L */, {0xffb5, "5"} /* KP_5 */, {0xffbe, ""} /* F1 */,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    EXPECT_EQ(keysym_text(c.keysym), c.text);
  }
  EXPECT_EQ(keysym_name('a'), "a");
  EXPECT_EQ(keysym_name(0xffe1), "Shift_L");
  EXPECT_EQ(keysym_name(0), "");
}

TEST(CursorPixels, PremultipliedWordsBecomeStraightRgba) {
  const std::uint32_t argb[] = {0xff102030, 0x00000000, 0x80400000, 0x40ffffff};
  const std::vector<std::uint8_t> expected = {0x10, 0x20, 0x30, 0xff, 0, 0, 0, 0, 0x80, 0, 0, 0x80, 255, 255, 255, 0x40};
  EXPECT_EQ(unpremultiply_argb(argb), expected);
}

}  // namespace
}  // namespace vl_platform
