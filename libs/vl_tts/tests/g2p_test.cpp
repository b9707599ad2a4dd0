/*
 * Checks the path from a sentence to phonemes, from the outside in. The Phonemize tests cover
 * whole sentences, with word ranges and the words whose sound depends on what follows; the lookup
 * tests cover single words that need more than a dictionary entry; the last ones cover the
 * endings, the spelling of letters and the dictionary's case handling. Most cases use the shared
 * small lexicon, so their expected strings depend on its entries, while the rule tests build tiny
 * maps whose made-up sounds show which entry was used.
 */
#include "vl_tts/g2p.h"

#include <gtest/gtest.h>

#include "test_lexicon.h"

namespace vl_tts::g2p {
namespace {

using vl_tts::testing::small_lexicon;
using Map = std::unordered_map<std::string, std::string>;

// Ranges are half-open and count characters of the phoneme string, not bytes. In the first case
// "həlˈO" fills 0 to 5, the comma is 5, the space 6, and "world" runs from 7 to 13. A mark is part
// of the word's text but lies outside its range.
TEST(Phonemize, LinesAndWordRanges) {
  struct Case {
    const char* sentence;
    const char* phonemes;
    std::vector<PhonemeWord> words;
  };
  // "3.14" is spoken as four words yet stays one entry over 0 to 21, so the result can be matched
  // to the written text. In "-5" the dash has no word to attach to, so it stays in the phonemes
  // and the range starts at 2.
  const Case cases[] = {
      {"Hello, world!", "h\u0259l\u02C8O, w\u02C8\u025C\u0279ld!",
       {{"Hello,", 0, 5}, {"world!", 7, 13}}},
      {"Wait...", "w\u02C8At.", {{"Wait.", 0, 4}}},
      {"Wait.\u2026", "w\u02C8At.\u2026", {{"Wait.", 0, 4}}},  // a mark attaches only to a word
      {"!!", "!!", {}},
      {"rock - roll", "\u0279\u02C8\u0251k\u2014 \u0279\u02C8Ol", {{"rock\u2014", 0, 4}, {"roll", 6, 10}}},
      {"well-known", "w\u02C8\u025Bl n\u02C8On", {{"well-known", 0, 9}}},
      {"(quoted)", "kw\u02C8Ot\u1D7Bd", {{"quoted", 0, 7}}},
      {"\u201Cquoted\u201D", "kw\u02C8Ot\u1D7Bd", {{"quoted", 0, 7}}},
      {"a & b", "\u0250 b\u02C8i", {{"a", 0, 1}, {"b", 2, 5}}},
      {"3.14", "\u03B8\u0279\u02C8i p\u02C8\u0254\u026Ant w\u02C8\u028Cn f\u02C8\u0254\u0279",
       {{"3.14", 0, 21}}},
      {"end.Next", "\u02C8\u025Bnd. n\u02C8\u025Bkst", {{"end.", 0, 4}, {"Next", 6, 12}}},
      {"-5", "\u2014 f\u02C8Iv", {{"5", 2, 6}}},
      {"$5", "f\u02C8Iv", {{"5", 0, 4}}},
      {"", "", {}},
      {"  & # / ", "", {}},
  };
  const Lexicon lexicon = small_lexicon();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    const PhonemeText t = phonemize(lexicon, c.sentence);
    EXPECT_EQ(t.phonemes, c.phonemes);
    EXPECT_EQ(t.words, c.words);
  }
}

// "to" ends in a different vowel before a vowel sound than before a consonant, a mark or the end
// of the text, so the choice needs the following word's phonemes.
TEST(Phonemize, ReducedFunctionWords) {
  struct Case {
    const char* sentence;
    const char* phonemes;
  };
  const Case cases[] = {
      {"to apple", "t\u028A \u02C8\u00E6p\u0259l"},
      {"to banana", "t\u0259 b\u0259n\u02C8\u00E6n\u0259"},
      {"to.", "t\u0259."},
      {"to", "t\u0259"},
      {"A", "\u0250"},
      {"a apple", "\u0250 \u02C8\u00E6p\u0259l"},
      // "to" is decided on the dictionary form of "the", before "the" itself is reduced
      {"to the end", "t\u0259 \u00F0i \u02C8\u025Bnd"},
      {"The apple", "\u00F0i \u02C8\u00E6p\u0259l"},
  };
  const Lexicon lexicon = small_lexicon();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_EQ(phonemize(lexicon, c.sentence).phonemes, c.phonemes);
  }
}

TEST(LookupWord, RulesInOrder) {
  struct Case {
    const char* word;
    std::optional<std::string> phonemes;
  };
  // The order matters: "PARIS" has five capitals but is found in the dictionary before it could be
  // spelt out. "stopped" loses "ed", then one of the doubled letters, and "stop" ends in a
  // voiceless sound, so "t" is added. "handbooks" combines the plural rule with the split into two
  // known words.
  const Case cases[] = {
      {"NASA", "\u02C8\u025Bn\u02C8A\u02C8\u025Bs\u02C8A"},     // spelt: not in the dictionary
      {"NASAS", "\u02C8\u025Bn\u02C8A\u02C8\u025Bs\u02C8A\u02C8\u025Bs"},
      {"NAXA", std::nullopt},  // a letter without an entry ends the acronym rule
      {"NASASX", std::nullopt},  // six capitals: no acronym rule, no other rule fits
      {"John\u2019s", "\u02A4\u02C8\u0251nz"},
      {"Jack's", std::nullopt},  // possessive of an unknown stem stops the stem rules
      {"stopped", "st\u02C8\u0251pt"},
      {"cities", "s\u02C8\u026Atiz"},
      {"fishes", "f\u02C8\u026A\u0283\u1D7Bz"},
      {"jumped", "\u02A4\u02C8\u028Cmpt"},
      {"ended", "\u02C8\u025Bnd\u1D7Bd"},
      {"jumping", "\u02A4\u02C8\u028Cmp\u026A\u014B"},
      {"quickly", "kw\u02C8\u026Akli"},
      {"keyBoard", "k\u02C8ib\u02C8\u0254\u0279d"},
      {"HTMLParser", "\u02C8A\u02A7t\u02C8i\u02C8\u025Bm\u02C8\u025Blp\u02C8\u0251\u0279s\u025A"},
      {"handbook", "h\u02C8\u00E6ndb\u02C8\u028Ak"},
      {"handbooks", "h\u02C8\u00E6ndb\u02C8\u028Aks"},
      {"PARIS", "p\u02C8\u00E6\u0279\u026As"},
      {"paris", "p\u02C8\u00E6\u0279\u026As"},
      {"\u00C9COLE", "ek\u02C8\u0254l"},
      {"", std::nullopt},
  };
  const Lexicon lexicon = small_lexicon();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(lookup_word(lexicon, c.word, 0), c.phonemes);
  }
}

TEST(LookupWord, ShortWordsGetNoPluralRule) {
  // "i" is in the map, so a plural rule without a length limit would wrongly accept "is" as its
  // plural.
  const Lexicon lexicon(Map{{"i", "I"}});
  EXPECT_EQ(lookup_stem(lexicon, "is"), std::nullopt);
  // two equal non-ASCII characters before "ed" try no shortened stem
  const Lexicon accented(Map{{"ññ", "x"}, {"añ", "y"}});
  EXPECT_EQ(lookup_stem(accented, "aññed"), std::nullopt);
  // "maa" is unknown, so one of the equal letters is dropped, and "ma" gives "m" plus "d".
  EXPECT_EQ(lookup_stem(Lexicon(Map{{"ma", "m"}}), "maaed"), "md");
  EXPECT_EQ(lookup_stem(Lexicon(Map{{"stop", "p"}}), "stopping"), "p\u026A\u014B");
}

TEST(Endings, ChosenByTheLastSound) {
  // A hissing sound needs an extra vowel before the ending, a voiceless one takes "s" and the
  // rest, including an empty string, take "z".
  EXPECT_EQ(add_s_ending("k\u02C8\u026As"), "k\u02C8\u026As\u1D7Bz");
  EXPECT_EQ(add_s_ending("k\u02C8\u00E6t"), "k\u02C8\u00E6ts");
  EXPECT_EQ(add_s_ending("d\u02C8\u0254\u0261"), "d\u02C8\u0254\u0261z");
  EXPECT_EQ(add_s_ending(""), "z");
  // The same idea for the past tense: after t an extra vowel, after another voiceless sound "t",
  // otherwise "d".
  EXPECT_EQ(add_ed_ending("w\u02C8At"), "w\u02C8At\u1D7Bd");
  EXPECT_EQ(add_ed_ending("w\u02C8\u026A\u0283"), "w\u02C8\u026A\u0283t");
  EXPECT_EQ(add_ed_ending("pl\u02C8A"), "pl\u02C8Ad");
  EXPECT_EQ(add_ed_ending(""), "d");
}

TEST(SpellLetters, UpperCaseMappingAndMissingLetters) {
  const Lexicon lexicon(Map{{"S", "s"}, {"A", "a"}});
  EXPECT_EQ(spell_letters(lexicon, "\u00DF"), std::nullopt);  // ß upper-cases to SS: one key
  EXPECT_EQ(spell_letters(Lexicon(Map{{"SS", "double"}}), "\u00DF"), "double");
  // Characters that are not letters are skipped, but one letter without an entry fails the whole
  // word. With no letters at all the result is an empty string, not a failure.
  EXPECT_EQ(spell_letters(lexicon, "a-s"), "as");
  EXPECT_EQ(spell_letters(lexicon, "ab"), std::nullopt);
  EXPECT_EQ(spell_letters(lexicon, "--"), "");
}

TEST(Lexicon, ThreeFormsOfAWord) {
  const Lexicon lexicon(Map{{"Paris", "P"}, {"\u00E9cole", "E"}, {"", "empty"}});
  EXPECT_EQ(lexicon.get("Paris"), "P");
  // Neither "PARIS" nor "paris" is a key; both are found through the form with a capital first
  // letter. get_exact tries no other form.
  EXPECT_EQ(lexicon.get("PARIS"), "P");
  EXPECT_EQ(lexicon.get("paris"), "P");
  EXPECT_EQ(lexicon.get("\u00C9COLE"), "E");
  EXPECT_EQ(lexicon.get(""), "empty");
  EXPECT_EQ(Lexicon().get(""), std::nullopt);
  EXPECT_EQ(lexicon.get_exact("paris"), std::nullopt);
}

}  // namespace
}  // namespace vl_tts::g2p
