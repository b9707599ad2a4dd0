/*
 * Checks that bytes other than ASCII letters, digits and the caller's extra set become %XX.
 */
#include "vl_core/percent_encoding.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vl {
namespace {

TEST(PercentEncode, KeepsLettersDigitsAndTheGivenSetOnly) {
  struct Case {
    std::string_view text, also_kept, encoded;
  };
  // Encoding goes byte by byte in upper-case hex: U+00E9 is C3 A9 in UTF-8, hence "%C3%A9". A '/'
  // stays only when listed.
  const Case cases[] = {
      {"", "-._~", ""},
      {"AZaz09-._~", "-._~", "AZaz09-._~"},
      {"a b/+", "-._~", "a%20b%2F%2B"},
      {"/a b/c", "/", "/a%20b/c"},
      {"\u00e9\x7f", "", "%C3%A9%7F"},
      {"%", "-", "%25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(percent_encode(c.text, c.also_kept), c.encoded);
  }
}

}  // namespace
}  // namespace vl
