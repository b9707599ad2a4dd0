/*
 * Checks base64 output for text and raw bytes, with its padding and without line breaks.
 */
#include "vl_core/base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesWithPaddingAndNoLineBreaks) {
  EXPECT_EQ(vl::base64_encode(""), "");
  EXPECT_EQ(vl::base64_encode("f"), "Zg==");
  EXPECT_EQ(vl::base64_encode("fo"), "Zm8=");
  EXPECT_EQ(vl::base64_encode("foo"), "Zm9v");
  // The length is given because the literal holds a zero byte, where a plain C string would end.
  EXPECT_EQ(vl::base64_encode(std::string("\xff\xfe\x00", 3)), "//4A");
  const std::string long_text(100, 'a');
  EXPECT_EQ(vl::base64_encode(long_text).find('\n'), std::string::npos);
  // 100 bytes make 34 groups of three, the last one padded, and 34 * 4 = 136.
  EXPECT_EQ(vl::base64_encode(long_text).size(), 136u);
}

TEST(Base64, BytesEncodeAsTheirText) {
  const std::uint8_t bytes[] = {0xff, 0xfe, 0x00, 'f', 'o'};
  EXPECT_EQ(vl::base64_encode(std::span<const std::uint8_t>(bytes)), "//4AZm8=");
  EXPECT_EQ(vl::base64_encode(std::span<const std::uint8_t>()), "");
}
