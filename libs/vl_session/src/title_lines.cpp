/*
 * Breaks a title into words, each with its line number and whether asterisks accent it. The text
 * is cut at newlines, each line is split at Unicode white space, and each word passes through the
 * accent state before its asterisks are dropped. That state outlives the line, so an accent can
 * run on into the next.
 */
#include "vl_session/title_lines.h"

#include "vl_core/unicode.h"

#include <algorithm>

namespace vl_session::layers {
namespace {

struct AccentSpan {
  bool open = false;

  // Returns the word's accent flag and moves the span on past the word.
  bool pass(std::string_view word) {
    // Words must be non-empty and come in text order. In "*big red*" the first word opens the
    // span; the second is still accented but closes it.
    const bool opens = word.front() == '*';
    const bool closes = word.find('*', 1) != std::string_view::npos || (word == "*" && open);
    const bool accent = open || opens;
    open = closes ? false : accent;
    return accent;
  }
};

template <class F>
void each_word(std::string_view line, F&& f) {
  std::size_t pos = 0, word_start = std::string_view::npos;
  while (pos < line.size()) {
    const std::size_t at = pos;
    const bool space = vl::unicode::is_white_space(vl::unicode::next_scalar(line, pos));
    if (space && word_start != std::string_view::npos) {
      f(line.substr(word_start, at - word_start));
      word_start = std::string_view::npos;
    } else if (!space && word_start == std::string_view::npos) {
      word_start = at;
    }
  }
  if (word_start != std::string_view::npos) f(line.substr(word_start));
}

}  // namespace

std::vector<TitleWord> break_title_lines(std::string_view text) {
  std::vector<TitleWord> out;
  AccentSpan span;
  std::uint64_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    each_word(line, [&](std::string_view word) {
      const bool accent = span.pass(word);
      std::string plain;
      std::copy_if(word.begin(), word.end(), std::back_inserter(plain), [](char c) { return c != '*'; });
      // A word of asterisks alone moves the span but leaves no entry.
      if (!plain.empty()) out.push_back({std::move(plain), accent, line_number});
    });
    ++line_number;
    start = end + 1;
  }
  return out;
}

}  // namespace vl_session::layers
