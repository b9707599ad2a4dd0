/*
 * Runs the text parser over whole input strings and compares either the compact print of the
 * parsed value or the failure text with its position. Most tests send their rows through
 * parse_outcome, which folds both results into one string, so a row that should parse and a row
 * that should fail have the same shape. Line and column are compared exactly, so a change in when
 * the reader consumes a byte or notices an error fails here even if the message stays the same.
 */
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace vl_json {
namespace {

struct ParseCase {
  std::string in;
  std::string out;  // compact print, or the failure text
};

// A success is seen only through the printer, so a row also depends on print_compact: "1E2" passes
// only if the exponent is read as a double and that double is then laid out as 100.0.
std::string parse_outcome(const std::string& in) {
  auto v = parse(in);
  return v ? print_compact(*v) : v.error().text();
}

// Integers keep their exact digits up to 18446744073709551615 and down to -9223372036854775808;
// one step further they turn into doubles and lose digits. "-0" also becomes a double, since an
// integer has no negative zero. Numbers too small for a double become a zero with their sign kept,
// and a zero mantissa stays 0.0 whatever its exponent. A repeated key keeps its first place and
// takes the last value.
TEST(JsonParse, ValuesAndNumberKinds) {
  const ParseCase cases[] = {
      {" {\"a\" : [1, -2, 3.5, true, false, null, \"x\"]} ", R"({"a":[1,-2,3.5,true,false,null,"x"]})"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e+19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9.223372036854776e+18"},
      {"-0", "-0.0"},
      {"1E2", "100.0"},
      {"1e-400", "0.0"},
      {"-1e-400", "-0.0"},
      {"0e99999999999", "0.0"},
      {"0.1", "0.1"},
      {"\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\"", "\"é😀/\\b\\f\\n\\r\\t\""},
      {"{\"a\":1,\"b\":2,\"a\":3}", R"({"a":3,"b":2})"},
      {"[]", "[]"},
      {"{}", "{}"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(parse_outcome(c.in), c.out);
  }
}

TEST(JsonParse, EveryFailureTextWithPosition) {
  const ParseCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"x", "expected value at line 1 column 1"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"[tru]", "expected ident at line 1 column 5"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"01", "invalid number at line 1 column 2"},
      {"-a", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e999", "number out of range at line 1 column 5"},
      {"-1e99999999999", "number out of range at line 1 column 13"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2}", "key must be a string at line 1 column 8"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[\n1,\n2,\n]", "trailing comma at line 4 column 1"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(parse_outcome(c.in), c.out);
  }
}

// The limit is checked as a container opens, so the 128th bracket is refused at column 128 before
// any closing bracket is read.
TEST(JsonParse, NestingLimitIs127Levels) {
  const std::string deepest = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(deepest));
  const std::string too_deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse_outcome(too_deep), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  // These objects are never closed, so the limit has to be reported before the end of the text is
  // noticed. One level takes 5 bytes, which puts the 128th brace at 127 * 5 + 1 = 636.
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(parse_outcome(objects), "recursion limit exceeded at line 1 column 636");
}

}  // namespace
}  // namespace vl_json

namespace vl_json {
namespace {

// Numbers beyond the range of doubles at the very end of the text (found by fuzzing: the
// exponent was read past the end of the input).
TEST(JsonParse, OutOfRangeExponentsAtTheEnd) {
  // The exponent alone does not decide the range: 0.001e310 is 1e+307 and fits, while 123.5e400
  // does not. In "[1e-757409" the number itself is accepted as zero, and the failure is the
  // missing bracket after it, at column 10.
  const std::pair<std::string, std::string> cases[] = {
      {"[1e-757409", "EOF while parsing a list at line 1 column 10"},
      {"1e-757409", "0.0"},
      {"-0.00012e-400", "-0.0"},
      {"123.5e400", "number out of range at line 1 column 9"},
      {"0.001e310", "1e+307"},
      {"0.00e400", "0.0"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    auto v = parse(std::string_view(in));  // no terminating zero is relied on
    EXPECT_EQ(v ? print_compact(*v) : v.error().text(), out);
  }
}

}  // namespace
}  // namespace vl_json
