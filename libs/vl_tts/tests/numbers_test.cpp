/*
 * Checks how written numbers become spoken words. number_token_words looks at the form of a token
 * first (year, clock time, ordinal, plural, sign or decimal) and so can read the same digits
 * differently from cardinal_words, which simply counts. The helpers number_words and
 * two_digit_words are tested on their own for input that the token table does not reach.
 */
#include "vl_tts/numbers.h"

#include <gtest/gtest.h>

namespace vl_tts::g2p {
namespace {

std::string joined(const Words& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST(NumberWords, TokensReadAsWords) {
  struct Case {
    const char* token;
    const char* words;
  };
  // Trillion is the largest group name, so 10^15 is "one thousand trillion". The largest unsigned
  // 64-bit value is still read as a number; one more no longer fits and is read digit by digit.
  // Years are read in pairs, but 2000 to 2009 are not, and 1099 and 2100 lie outside the year
  // range. Ordinals and plurals change the last word, and the ordinal suffix is not checked
  // against the digit: "1th" is "first".
  const Case cases[] = {
      {"0", "zero"}, {"7", "seven"}, {"20", "twenty"}, {"100", "one hundred"},
      {"101", "one hundred one"}, {"12345", "twelve thousand three hundred forty-five"},
      {"1,000,000", "one million"},
      {"18446744073709551615",
       "eighteen million four hundred forty-six thousand seven hundred forty-four trillion "
       "seventy-three billion seven hundred nine million five hundred fifty-one thousand six "
       "hundred fifteen"},
      {"18446744073709551616", "one eight four four six seven four four zero seven three seven "
                               "zero nine five five one six one six"},
      {"1000000000000000", "one thousand trillion"},
      // years
      {"1900", "nineteen hundred"}, {"1905", "nineteen oh five"}, {"1999", "nineteen ninety-nine"},
      {"2010", "twenty ten"}, {"2005", "two thousand five"}, {"2000", "two thousand"},
      {"2009", "two thousand nine"}, {"1100", "eleven hundred"},
      {"2100", "two thousand one hundred"}, {"1099", "one thousand ninety-nine"},
      // clock times
      {"3:00", "three o'clock"}, {"3:05", "three oh five"}, {"10:30pm", "ten thirty pm"},
      // ordinals
      {"21st", "twenty-first"}, {"2nd", "second"}, {"12th", "twelfth"}, {"20th", "twentieth"},
      {"1th", "first"}, {"4th", "fourth"}, {"100th", "one hundredth"}, {"11th", "eleventh"},
      // plurals
      {"1990s", "nineteen nineties"}, {"80s", "eighties"}, {"2000s", "two thousands"},
      {"10s", "tens"},
      // signs and other suffixes
      {"50%", "fifty percent"}, {"3.5%", "three point five percent"}, {"2x", "two times"},
      {"2\u00D7", "two times"}, {"4k", "four k"}, {"3d", "three d"},
      // decimals
      {"3.14", "three point one four"}, {"1.50", "one point five zero"},
      {"1.2.3", "one point two three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(joined(number_token_words(c.token)), c.words);
  }
}

TEST(NumberWords, PluralOrOrdinalOfNothingIsDropped) {
  EXPECT_TRUE(number_words("").empty());
  EXPECT_EQ(joined(number_words("+12")), "twelve");
  // A letter between digits prevents reading them as one number, so the digits are read singly.
  EXPECT_EQ(joined(number_words("1a2")), "one two");
}

TEST(NumberWords, CardinalsHaveNoAnd) {
  EXPECT_EQ(joined(cardinal_words(1234)), "one thousand two hundred thirty-four");
  EXPECT_EQ(joined(number_token_words("1234")), "twelve thirty-four");  // four digits: a year
}

TEST(NumberWords, TwoDigitWords) {
  // The hyphen appears only when there is a unit: 40 has none, 42 does, and 19 is a single word.
  EXPECT_EQ(two_digit_words(40), "forty");
  EXPECT_EQ(two_digit_words(42), "forty-two");
  EXPECT_EQ(two_digit_words(19), "nineteen");
}

}  // namespace
}  // namespace vl_tts::g2p
