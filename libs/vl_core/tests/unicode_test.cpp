/*
 * Checks the UTF-8 text helpers: case mapping, trimming, character classes, counting and stepping
 * by scalar, and validation. Invalid bytes are part of the input throughout, since the helpers
 * must give an answer for them too.
 */
#include "vl_core/unicode.h"

#include <gtest/gtest.h>

namespace vl::unicode {
namespace {

TEST(Unicode, FullCaseMapping) {
  EXPECT_EQ(to_lower("HeLLo ÄÖÜ"), "hello äöü");
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");  // dotted capital I lowers to two scalars
  EXPECT_EQ(to_upper("straße"), "STRASSE");
  // The invalid byte becomes U+FFFD and the text after it is still lowered.
  EXPECT_EQ(to_lower("\xff" "A"), "\uFFFD" "a");
}

TEST(Unicode, TrimsWhiteSpaceProperty) {
  EXPECT_EQ(trim(" \t\n\u00A0\u3000 mid dle \u2028\u0085"), "mid dle");
  EXPECT_EQ(trim("\u200B x"), "\u200B x");  // zero-width space is not White_Space
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("\u2003\u2003"), "");
  EXPECT_EQ(trim_start("  a "), "a ");
  EXPECT_EQ(trim_end("  a "), "  a");
}

TEST(Unicode, CharacterClasses) {
  struct Case { char32_t c; bool alphabetic; bool number; };
  // The two classes are not exclusive: the Roman numeral U+216B is in both, while the fraction
  // U+00BD is a number only.
  constexpr Case kCases[] = {{U'a', true, false}, {U'\u00E5', true, false}, {U'\u65E5', true, false},
                             {U'7', false, true}, {U'\u216B', true, true}, {U'\u00BD', false, true},
                             {U'-', false, false}, {U'\u2019', false, false}, {U' ', false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(is_alphabetic(c.c), c.alphabetic);
    EXPECT_EQ(is_number(c.c), c.number);
  }
}

TEST(Unicode, CountsScalarsNotBytes) {
  EXPECT_EQ(scalar_count(""), 0u);
  // The four scalars take 1, 2, 3 and 4 bytes, ten in all.
  EXPECT_EQ(scalar_count("añ日😀"), 4u);
  // Neither byte can start a sequence, so each counts as one.
  EXPECT_EQ(scalar_count("\xff\xfe"), 2u);
  EXPECT_EQ(take_scalars("añ日😀", 3), "añ日");
  EXPECT_EQ(take_scalars("ab", 5), "ab");
}

TEST(Unicode, StepsBackToTheLastScalar) {
  EXPECT_EQ(last_scalar_start("ab"), 1u);
  EXPECT_EQ(last_scalar_start("a\u65E5"), 1u);
  // U+00E5 fills bytes 0 and 1, so the emoji starts at 2.
  EXPECT_EQ(last_scalar_start("\u00E5\U0001F600"), 2u);
  // Stepping back over continuation bytes stops at the start of the text.
  EXPECT_EQ(last_scalar_start("\x80\x80"), 0u);  // only continuation bytes
  EXPECT_EQ(last_scalar("a\u65E5"), U'\u65E5');
  EXPECT_EQ(last_scalar("x\U0001F600"), U'\U0001F600');
  EXPECT_EQ(last_scalar("a\xe6\x97"), U'\uFFFD');  // a cut-off sequence
}

TEST(Unicode, Utf8Validation) {
  EXPECT_TRUE(is_valid_utf8("plain ascii é 😀"));
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));  // an encoded surrogate
  EXPECT_EQ(to_valid_utf8("a\xc3"), "a\uFFFD");
  std::string s;
  append_utf8(s, 0x1F600);
  // A surrogate is not a scalar value and has no valid UTF-8 form, so U+FFFD is appended instead.
  append_utf8(s, 0xD800);
  EXPECT_EQ(s, "😀\uFFFD");
}

}  // namespace
}  // namespace vl::unicode
