#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace vl_json {
namespace {

std::string read_string(const std::string& text) {
  auto v = parse(text);
  if (!v) return "failed: " + v.error().text();
  return v->is_string() ? std::string(v->as_string()) : "not a string";
}

// Every ASCII byte: the printer escapes exactly the quote, the backslash and control bytes, and
// the reader gives back the byte it was printed from.
TEST(StringEscapes, EveryAsciiByteRoundTrips) {
  for (int c = 0; c < 128; ++c) {
    SCOPED_TRACE(c);
    const std::string byte(1, static_cast<char>(c));
    std::string printed;
    escape_string(printed, byte);
    const bool plain = c >= 0x20 && c != '"' && c != '\\';
    EXPECT_EQ(printed == "\"" + byte + "\"", plain) << printed;
    if (!plain) {
      EXPECT_EQ(printed[1], '\\') << printed;
    }
    EXPECT_EQ(read_string(printed), byte);
  }
}

// Every ASCII byte after a backslash: the reader takes the printer's short forms and the solidus,
// and refuses the rest; what it reads prints back to a text that reads the same.
TEST(StringEscapes, ReaderTakesTheShortFormsAndTheSolidus) {
  const std::string accepted = "\"\\/bfnrt";
  for (int c = 0x20; c < 128; ++c) {
    if (c == 'u') continue;  // \uXXXX has its own tests
    SCOPED_TRACE(c);
    const std::string text = std::string("\"\\") + static_cast<char>(c) + "\"";
    const std::string read = read_string(text);
    if (accepted.find(static_cast<char>(c)) == std::string::npos) {
      EXPECT_EQ(read, "failed: invalid escape at line 1 column 3");
      continue;
    }
    ASSERT_EQ(read.size(), 1u) << read;
    std::string printed;
    escape_string(printed, read);
    EXPECT_EQ(printed, c == '/' ? std::string("\"/\"") : text);
    EXPECT_EQ(read_string(printed), read);
  }
}

}  // namespace
}  // namespace vl_json
