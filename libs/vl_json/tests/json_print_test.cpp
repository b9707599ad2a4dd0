/*
 * Compares the printed form of values as whole texts: doubles, string escapes, the indented layout
 * and numbers that change kind before they are printed. The table of doubles runs in both
 * directions, formatting a number and then parsing that text back to an equal double. Two tests
 * depend on a step ahead of the printer: a non-finite double is already null once a Value holds
 * it, and integral_floats_to_ints rewrites a parsed tree in place.
 */
#include "vl_json/number_format.h"
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl_json {
namespace {

// Plain digits are used from 0.00001 up to values below 1e16, and exponent form outside that: 1e15
// is written in full, 1e16 as 1e+16, 0.000001 as 1e-6. Whole numbers in plain form keep ".0",
// without which they would read back as integers.
TEST(JsonPrint, DoublesInShortestFormLaidOutByExponent) {
  const std::pair<double, const char*> cases[] = {
      {9007199254740992.0, "9007199254740992.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {12.75, "12.75"},
      {0.00125, "0.00125"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {2.5e300, "2.5e+300"},
      {-0.5, "-0.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789012345.6, "123456789012345.6"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
  };
  for (auto [d, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(format_double(d), text);
    auto back = parse(text);
    ASSERT_TRUE(back);
    // This comparison is numeric and takes 0.0 and -0.0 as equal, so the sign of zero is checked
    // only by the text above.
    EXPECT_EQ(back->as_double(), d);
  }
  // With false as the second argument, the plus sign of a positive exponent is left out.
  EXPECT_EQ(format_double(1e16, false), "1e16");
}

TEST(JsonPrint, MinimalStringEscapes) {
  std::string out;
  const char raw[] = "tab\t quote\" back\\ slash/ \x01\x1f\x7f é\b\f\n\r";
  escape_string(out, std::string(raw, sizeof raw - 1));
  EXPECT_EQ(out, "\"tab\\t quote\\\" back\\\\ slash/ \\u0001\\u001f\x7f é\\b\\f\\n\\r\"");
}

TEST(JsonPrint, PrettyLayoutTwoSpaces) {
  // The empty array and the empty object are here because they stay on one line, as [] and {},
  // instead of opening an indented block.
  auto v = parse(R"({"a":[1,{"b":null,"c":[]},{}],"d":"x","e":{"f":true}})");
  ASSERT_TRUE(v);
  EXPECT_EQ(print_pretty(*v),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    {\n"
            "      \"b\": null,\n"
            "      \"c\": []\n"
            "    },\n"
            "    {}\n"
            "  ],\n"
            "  \"d\": \"x\",\n"
            "  \"e\": {\n"
            "    \"f\": true\n"
            "  }\n"
            "}");
}

TEST(JsonPrint, NonFiniteDoublesBecomeNull) {
  EXPECT_TRUE(Value(std::numeric_limits<double>::infinity()).is_null());
  EXPECT_TRUE(Value(std::nan("")).is_null());
  EXPECT_EQ(print_compact(Value(Array{Value(-std::numeric_limits<double>::infinity())})), "[null]");
}

// Conversion stops below 2^53: 9007199254740991.0 becomes an integer, while 9007199254740992.0 and
// 1e300 stay doubles although they are whole. -0.0 becomes plain 0 and loses its sign.
TEST(JsonPrint, IntegralFloatsBecomeIntegers) {
  auto v = parse(R"({"a":[2.0,-3.0,0.5,-0.0,9007199254740992.0,9007199254740991.0,1e300]})");
  ASSERT_TRUE(v);
  integral_floats_to_ints(*v);
  EXPECT_EQ(print_compact(*v), R"({"a":[2,-3,0.5,0,9007199254740992.0,9007199254740991,1e+300]})");
  // The print cannot show which integer kind was chosen: zero and positive results are u64,
  // negative ones have a kind of their own.
  EXPECT_TRUE(v->find("a")->as_array()[0].is_u64());
  EXPECT_TRUE(v->find("a")->as_array()[1].is_neg_int());
  EXPECT_TRUE(v->find("a")->as_array()[3].is_u64());
}

}  // namespace
}  // namespace vl_json
