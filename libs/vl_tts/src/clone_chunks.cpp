/*
 * Cuts text into chunks of at most 300 Unicode characters, not bytes, and spreads a time span over
 * words by their length. Both work on words separated by white space.
 */
#include "vl_tts/clone_chunks.h"

#include <cstdlib>

#include "utf32.h"
#include "vl_core/split_white_space.h"
#include "vl_core/unicode.h"

namespace vl_tts::clone {
namespace {

constexpr std::size_t kMaxChunkChars = 300;

std::string join(const std::vector<std::string_view>& words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

bool ends_with_pause(std::string_view word) { return !word.empty() && (word.back() == ',' || word.back() == ';'); }

}  // namespace

// Cuts near the middle and repeats on both halves. Each half gets at least one word, so the
// recursion ends. A text that fits is returned unchanged, while a cut one has its white space
// reduced to single spaces.
std::vector<std::string> split_chunks(std::string_view text) {
  const std::size_t length = vl::unicode::scalar_count(text);
  if (length <= kMaxChunkChars) return {std::string(text)};
  const std::vector<std::string_view> words = vl::unicode::split_white_space(text);
  if (words.size() < 2) return {std::string(text)};  // nothing to cut at a word boundary

  const auto half = static_cast<long long>(length / 2);
  long long sum = 0;
  long long best = -1;
  std::size_t cut = 0;  // the last word of the left part
  for (std::size_t k = 0; k + 1 < words.size(); ++k) {
    sum += static_cast<long long>(vl::unicode::scalar_count(words[k])) + 1;
    long long d = std::llabs(sum - half);
    // A pause 40 characters from the middle counts as 10 and beats a plain word end at 15.
    if (ends_with_pause(words[k])) d /= 4;
    if (best < 0 || d < best) {
      best = d;
      cut = k;
    }
  }
  std::vector<std::string> out = split_chunks(join(words, 0, cut + 1));
  for (std::string& chunk : split_chunks(join(words, cut + 1, words.size()))) out.push_back(std::move(chunk));
  return out;
}

// Each word weighs its characters plus one for the gap after it. "ab cde" over 0 to 700 has a
// total of 7, giving 0 to 200 and 300 to 600.
std::vector<SpeechWord> estimate_word_times(std::string_view text, double start, double end) {
  const std::vector<std::string_view> words = vl::unicode::split_white_space(text);
  double total = 0;
  for (std::string_view w : words) total += static_cast<double>(vl::unicode::scalar_count(w) + 1);
  std::vector<SpeechWord> out;
  double c = 0;
  for (std::string_view w : words) {
    const auto m = static_cast<double>(vl::unicode::scalar_count(w));
    out.push_back({std::string(w), start + c * (end - start) / total, start + (c + m) * (end - start) / total});
    c += m + 1;
  }
  return out;
}

}  // namespace vl_tts::clone
