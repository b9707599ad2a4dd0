#pragma once
// English grapheme-to-phoneme conversion: one sentence becomes one line of phoneme symbols and
// the character range of every word in it. Pronunciations come from the dictionaries; what
// neither they nor the rules can pronounce is left out. Nothing here fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_tts/lexicon.h"

namespace vl_tts {

// One word of a phoneme line. `start` and `end` count characters (not bytes) of `phonemes`;
// `end` is exclusive. `text` is the word as written plus the punctuation that followed it.
struct PhonemeWord {
  std::string text;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const PhonemeWord&, const PhonemeWord&) = default;
};

struct PhonemeText {
  std::string phonemes;
  std::vector<PhonemeWord> words;
  friend bool operator==(const PhonemeText&, const PhonemeText&) = default;
};

}  // namespace vl_tts

namespace vl_tts::g2p {

PhonemeText phonemize(const Lexicon& lexicon, std::string_view sentence);

// One spoken word, its hyphenated parts read one by one; possibly empty.
std::string pronounce_word(const Lexicon& lexicon, std::string_view word);
// Dictionary, acronym, inflection, case-split and compound rules; depth 0, 1 or 2.
std::optional<std::string> lookup_word(const Lexicon& lexicon, std::string_view word, int depth);
// Letter by letter from the dictionaries' single-letter entries.
std::optional<std::string> spell_letters(const Lexicon& lexicon, std::string_view word);
// Plural, possessive, past, -ing and -ly endings on a known stem.
std::optional<std::string> lookup_stem(const Lexicon& lexicon, std::string_view word);

std::string add_s_ending(std::string_view phonemes);
std::string add_ed_ending(std::string_view phonemes);

}  // namespace vl_tts::g2p
