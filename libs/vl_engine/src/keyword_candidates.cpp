/*
 * Picks possible keywords out of a text, one lower-case word per call, passing over short words,
 * plain numbers and stopwords. The position is kept between calls, so each call goes on after the
 * word returned before, until the text is used up. Repeated words are returned each time they
 * occur.
 */
#include "vl_engine/video_details.h"

#include "vl_core/unicode.h"

#include <algorithm>
#include <cctype>

namespace vl_engine {

// Entries are compared with finished words, so they must be lower case without hyphens or
// apostrophes at the ends. The count is part of the type: an extra entry does not compile unless
// it is raised, and a missing one leaves an empty string at the end.
const std::array<std::string_view, 105> STOPWORDS = {
    "a",      "about", "after",  "all",       "also",   "an",    "and",    "any",   "are",   "as",
    "at",     "be",    "because", "been",     "but",    "by",    "can",    "could", "did",   "do",
    "does",   "doing", "don't",  "for",       "from",   "get",   "got",    "going", "gonna", "had",
    "has",    "have",  "here",   "how",       "i",      "i'm",   "if",     "in",    "into",  "is",
    "it",     "it's",  "its",    "just",      "know",   "let's", "like",   "make",  "me",    "more",
    "my",     "new",   "no",     "not",       "now",    "of",    "ok",     "okay",  "on",    "one",
    "or",     "our",   "out",    "really",    "recording", "right", "see", "so",    "some",  "that",
    "that's", "the",   "their",  "them",      "then",   "there", "these",  "they",  "this",  "to",
    "um",     "uh",    "untitled", "up",      "us",     "use",   "very",   "video", "want",  "was",
    "we",     "we're", "well",   "were",      "what",   "when",  "where",  "which", "will",  "with",
    "would",  "yeah",  "you",    "you're",    "your",
};

namespace {

bool is_word_char(char32_t c) {
  // The range test comes first because isalnum is undefined for values that do not fit an unsigned
  // char.
  if (c < 0x80 && std::isalnum(static_cast<int>(c))) return true;
  // Keeps terms such as "c++" in one piece.
  if (c == U'#' || c == U'\'' || c == U'+' || c == U'-') return true;
  return vl::unicode::is_alphabetic(c) || vl::unicode::is_number(c);
}

bool only_ascii_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A chunk's hyphens and straight apostrophes at either end are not part of the word.
std::string_view strip_marks(std::string_view chunk) {
  // Working on bytes is enough: in UTF-8 these two values never occur inside a longer character.
  auto mark = [](char c) { return c == '-' || c == '\''; };
  while (!chunk.empty() && mark(chunk.front())) chunk.remove_prefix(1);
  while (!chunk.empty() && mark(chunk.back())) chunk.remove_suffix(1);
  return chunk;
}

}  // namespace

std::optional<std::string> KeywordCandidates::next() {
  while (pos_ < text_.size()) {
    // Skip separators, then take the run of word characters.
    std::size_t start = pos_;
    while (start < text_.size()) {
      std::size_t after = start;
      // `start` moves only past separators, so the character that ends this loop is still the
      // first of the run.
      if (is_word_char(vl::unicode::next_scalar(text_, after))) break;
      start = after;
    }
    std::size_t end = start;
    while (end < text_.size()) {
      std::size_t after = end;
      if (!is_word_char(vl::unicode::next_scalar(text_, after))) break;
      end = after;
    }
    // Set before the tests below, so a rejected word is not read again.
    pos_ = end;
    if (start == end) continue;
    std::string word = vl::unicode::to_lower(strip_marks(text_.substr(start, end - start)));
    // Counts characters, not bytes, after the marks are stripped: "-it-" is left with 2 and is
    // skipped. "2024" is skipped as a number, while "4k60" passes.
    if (vl::unicode::scalar_count(word) < 3 || only_ascii_digits(word)) continue;
    if (std::find(STOPWORDS.begin(), STOPWORDS.end(), word) != STOPWORDS.end()) continue;
    return word;
  }
  return std::nullopt;
}

}  // namespace vl_engine
