/*
 * Runs tables of texts through the two decimal parsers, one for unsigned 64-bit integers and one
 * for doubles. The whole text has to be a number: blanks or trailing characters give nullopt, not
 * a partial value.
 */
#include "vl_core/parse_decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace vl {
namespace {

TEST(ParseDecimal, AcceptsOnlyDigitsWithin64Bits) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  // The largest value and the two too large ones have 20 digits each, so counting digits cannot
  // find the overflow.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // one past the largest
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {"-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5a", std::nullopt},
      {"1.5", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is not ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(parse_decimal_u64(c.text), c.value);
  }
}

TEST(ParseDecimal, NumbersWithSignFractionAndExponent) {
  // The words and hexadecimal form that strtod would take ("inf", "-nan", "0x10") are refused
  // here.
  const struct {
    std::string_view text;
    std::optional<double> value;
  } cases[] = {
      {"12.5", 12.5},     {"+90", 90},        {"-90", -90},         {".5", 0.5},         {"1e3", 1000},
      {"-1.5E-1", -0.15}, {"0.000000", 0},    {"", std::nullopt},   {"+", std::nullopt}, {"+-5", std::nullopt},
      {" 12", std::nullopt}, {"12 ", std::nullopt}, {"N/A", std::nullopt}, {"inf", std::nullopt},
      {"-nan", std::nullopt}, {"0x10", std::nullopt}, {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // The comparison is exact: "-1.5E-1" must give the same double as the literal -0.15.
    EXPECT_EQ(parse_decimal_double(c.text), c.value);
  }
}

}  // namespace
}  // namespace vl
