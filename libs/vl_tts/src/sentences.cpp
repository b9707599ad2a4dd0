/*
 * Cuts text into sentences, breaks long phoneme lines at word starts near their middle, and trims
 * quiet edges from audio samples. The two text steps work on code points, because the size limit
 * and the word offsets count characters, and convert back to UTF-8 for their results.
 */
#include "vl_tts/sentences.h"

#include <cmath>
#include <cstdlib>

#include "utf32.h"
#include "vl_core/unicode.h"

namespace vl_tts {
namespace {

constexpr std::size_t kMaxChunkChars = 400;
constexpr std::size_t kLeadInSamples = 720;    // 30 ms
constexpr std::size_t kTailSamples = 1440;     // 60 ms
constexpr float kLoud = 0.001f;

// Drops text that is only white space, so blanks after the last sentence add no empty entry.
void push_trimmed(std::vector<std::string>& out, const std::u32string& buffer) {
  std::string text = chars_to_string(buffer);
  std::string_view trimmed = vl::unicode::trim(text);
  if (!trimmed.empty()) out.emplace_back(trimmed);
}

}  // namespace

std::vector<std::string> split_sentences(std::string_view text) {
  const std::u32string chars = to_chars(text);
  std::vector<std::string> out;
  std::u32string buffer;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    buffer.push_back(c == U'\n' ? U' ' : c);
    if (c != U'.' && c != U'!' && c != U'?') continue;
    const bool last = i + 1 == chars.size();
    const char32_t next = last ? 0 : chars[i + 1];
    // A mark ends a sentence only before white space, a double quote or the end of the text:
    // "3.14" stays whole, and "Wait... no" is cut after the third dot.
    if (last || vl::unicode::is_white_space(next) || next == U'"' || next == U'\u201D') {
      push_trimmed(out, buffer);
      buffer.clear();
    }
  }
  push_trimmed(out, buffer);
  return out;
}

std::vector<PhonemeText> chunk_phonemes(PhonemeText text) {
  const std::u32string chars = to_chars(text.phonemes);
  const std::size_t n = chars.size();
  const std::size_t w = text.words.size();
  // A single word cannot be divided, so such a piece may stay longer than the limit.
  if (n <= kMaxChunkChars || w < 2) return {std::move(text)};

  std::size_t k = 0;
  if (w > 2) {
    const auto half = static_cast<std::int64_t>(n / 2);
    std::int64_t best = -1;
    for (std::size_t i = 0; i + 1 < w; ++i) {
      std::int64_t d = std::llabs(static_cast<std::int64_t>(text.words[i].end) - half);
      // A comma quarters the distance to the middle: with 500 characters, a comma word ending at
      // 210 scores 10 and beats a plain word ending at 238, which scores 12.
      if (!text.words[i].text.empty() && text.words[i].text.back() == ',') d /= 4;
      if (best < 0 || d < best) {
        best = d;
        k = i;
      }
    }
  }
  // Offsets beyond the line (the phonemizer never makes them) are clamped to its end.
  const std::size_t o = std::min<std::size_t>(text.words[k + 1].start, n);

  PhonemeText first;
  first.phonemes = std::string(vl::unicode::trim_end(chars_to_string(std::u32string_view(chars).substr(0, o))));
  first.words.assign(text.words.begin(), text.words.begin() + static_cast<std::ptrdiff_t>(k + 1));
  PhonemeText second;
  second.phonemes = chars_to_string(std::u32string_view(chars).substr(o));
  for (std::size_t i = k + 1; i < w; ++i) {
    PhonemeWord word = std::move(text.words[i]);
    // Offsets become relative to the second piece: with a cut at 255, a start of 260 becomes 5.
    word.start = word.start >= o ? word.start - o : 0;
    word.end = word.end >= o ? word.end - o : 0;
    second.words.push_back(std::move(word));
  }

  // Both pieces have fewer words than the input, so the recursion ends.
  std::vector<PhonemeText> out = chunk_phonemes(std::move(first));
  for (PhonemeText& piece : chunk_phonemes(std::move(second))) out.push_back(std::move(piece));
  return out;
}

TrimmedAudio trim_silence(std::vector<float> samples) {
  const std::size_t len = samples.size();
  auto loud = [](float x) { return std::fabs(x) > kLoud; };  // NaN is never loud
  std::size_t first = 0;
  // With no loud sample these bounds stay at the two ends, so quiet audio is kept whole.
  std::size_t last = len == 0 ? 0 : len - 1;
  bool any = false;
  for (std::size_t i = 0; i < len; ++i) {
    if (!loud(samples[i])) continue;
    if (!any) first = i;
    last = i;
    any = true;
  }
  // If speech starts at sample 1000, the cut is at 280 and speech begins 720 samples into the
  // result; an earlier start than 720 keeps everything before it.
  const std::size_t start = first < kLeadInSamples ? 0 : first - kLeadInSamples;
  std::size_t end = std::min(last + kTailSamples, len);
  if (end < start) end = start;

  TrimmedAudio out;
  out.samples.assign(samples.begin() + static_cast<std::ptrdiff_t>(start),
                     samples.begin() + static_cast<std::ptrdiff_t>(end));
  out.speech_start_ms = static_cast<double>(first - start) * 1000.0 / kSampleRate;
  out.speech_end_ms = static_cast<double>(std::max(last, first) - start) * 1000.0 / kSampleRate;
  return out;
}

}  // namespace vl_tts
