/*
 * Checks how title text is split into words, each with a line number and an accent flag. Results
 * are flattened by render() so that a whole word list compares as one string.
 */
#include "vl_session/title_lines.h"

#include <gtest/gtest.h>

namespace vl_session::layers {
namespace {

// Words written as "text" (plain), "*text" (accent), with "@N" for a line other than 0.
std::string render(const std::vector<TitleWord>& words) {
  std::string out;
  for (const TitleWord& w : words) {
    if (!out.empty()) out += ' ';
    out += (w.accent ? "*" : "") + w.text + (w.line ? "@" + std::to_string(w.line) : "");
  }
  return out;
}

TEST(TitleLines, WordsLinesAndAccents) {
  struct Case {
    std::string text;
    const char* words;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n \n", ""},
      {"A\n\nB", "A B@2"},
      {"A\r\nB\r\n", "A B@1"},
      {"A\rB", "A B"},
      {"\nA", "A@1"},
      {"a\u00a0b c\u3000d e\u200bf g\u2028h", "a b c d e\u200bf g h"},
      {"this is *very big* news", "this is *very *big news"},
      {"*big* after", "*big after"},
      {"* big words * after", "*big *words after"},
      {"** plain", "plain"},
      {"*open ** plain", "*open plain"},
      {"a*b", "ab"},
      {"*x a*b after", "*x *ab after"},
      {"a* b", "a b"},
      {"*x *a b", "*x *a *b"},
      {"*a\nb* c", "*a *b@1 c@1"},
      {"*open and the rest", "*open *and *the *rest"},
      {"h\u00e9*llo* \u4e16\u754c \U0001F600", "h\u00e9llo \u4e16\u754c \U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(render(break_title_lines(c.text)), c.words);
  }
}

}  // namespace
}  // namespace vl_session::layers
