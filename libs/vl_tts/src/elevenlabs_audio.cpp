/*
 * Turns raw 16-bit PCM and character timing into a Speech with levelled samples and timed words.
 * decode_audio() converts and scales the samples, then calls word_times(), which walks the
 * characters once and groups them into words, with times changed from seconds to milliseconds.
 */
#include <algorithm>
#include <cmath>

#include "vl_core/unicode.h"
#include "vl_tts/elevenlabs.h"

namespace vl_tts::elevenlabs {
namespace {

struct Range {
  char32_t first, last;
};
// CJK and full-width punctuation. The gaps between the ranges leave out full-width digits and
// letters, which build words like ordinary characters.
constexpr Range kJoiningPunctuation[] = {
    {0x3000, 0x303F}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}};
// Kana and CJK ideographs, written without spaces, so each entry that starts with one becomes its
// own word.
constexpr Range kSingleCharacterWords[] = {
    {0x3040, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}};

template <std::size_t N>
bool in(const Range (&ranges)[N], char32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges), [&](const Range& r) { return c >= r.first && c <= r.last; });
}

char32_t first_code_point(const std::string& text) {
  std::size_t pos = 0;
  return vl::unicode::next_scalar(text, pos);
}

bool blank(const std::string& text) { return vl::unicode::trim(text).empty(); }

// Never moves an end backwards. Comparisons with NaN are false, so a NaN end needs its own test to
// be replaced.
void raise_end(SpeechWord& word, double end) {
  if (end > word.end_ms || std::isnan(word.end_ms)) word.end_ms = end;
}

}  // namespace

std::vector<SpeechWord> word_times(const Alignment& a) {
  // The shortest list sets the length, so a surplus in the others is ignored.
  const std::size_t n = std::min({a.characters.size(), a.character_start_times_seconds.size(),
                                  a.character_end_times_seconds.size()});
  std::vector<SpeechWord> words;
  SpeechWord current;
  bool open = false;  // whether `current` holds a word
  auto close = [&] {
    if (open) words.push_back(std::move(current));
    open = false;
  };
  auto begin = [&](const std::string& ch, double start, double end) {
    current = SpeechWord{ch, start, end};
    open = true;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& ch = a.characters[i];
    const double start = a.character_start_times_seconds[i] * 1000;
    const double end = a.character_end_times_seconds[i] * 1000;
    if (blank(ch)) {
      close();
      continue;
    }
    const char32_t c = first_code_point(ch);
    if (in(kJoiningPunctuation, c)) {
      // With no open word the mark joins the last finished one, even across a blank; with no word
      // at all it starts one.
      SpeechWord* target = open ? &current : words.empty() ? nullptr : &words.back();
      if (target) {
        target->text += ch;
        raise_end(*target, end);
      } else {
        begin(ch, start, end);
      }
    } else if (in(kSingleCharacterWords, c)) {
      close();
      words.push_back({ch, start, end});
    } else if (!open) {
      begin(ch, start, end);
    } else if (in(kSingleCharacterWords, vl::unicode::last_scalar(current.text))) {
      // An entry can hold several characters, so the open word may end in an ideograph without
      // having started with one.
      close();
      begin(ch, start, end);
    } else {
      current.text += ch;
      raise_end(current, end);
    }
  }
  close();
  return words;
}

vl::Result<Speech, Error> decode_audio(std::span<const std::uint8_t> pcm, const Alignment& alignment) {
  if (pcm.size() < 2) return vl::Err(Error{"ElevenLabs returned no audio", {}});
  Speech speech;
  speech.samples.resize(pcm.size() / 2);
  float peak = 0;
  for (std::size_t k = 0; k < speech.samples.size(); ++k) {
    // Low byte first: bytes 00 80 give 0x8000, which is -32768 and becomes -1.0.
    const auto v = static_cast<std::int16_t>(pcm[2 * k] | pcm[2 * k + 1] << 8);
    speech.samples[k] = static_cast<float>(v) / 32768.0f;
    peak = std::max(peak, std::fabs(speech.samples[k]));
  }
  // Pure silence has peak 0 and is left alone, which avoids dividing by zero.
  if (peak > 0) {
    const float gain = 0.89f / peak;
    for (float& s : speech.samples) s *= gain;
  }
  speech.words = word_times(alignment);
  return speech;
}

}  // namespace vl_tts::elevenlabs
