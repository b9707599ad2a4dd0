// Invariants of the text rules over many generated scripts made of the characters that the
// rules treat specially: word ranges stay inside their phoneme line and in order, chunks keep
// every word, and the tokenizer always ends.
#include <gtest/gtest.h>

#include <random>

#include "test_lexicon.h"
#include "vl_core/unicode.h"
#include "vl_tts/bpe.h"
#include "vl_tts/sentences.h"

namespace vl_tts {
namespace {

// Pieces are joined without separators, so neighbours fuse into new forms, such as "50%" followed
// by "21st". 18446744073709551616 is 2^64, one more than a 64-bit unsigned integer can hold, and
// U+0663 is a digit outside ASCII.
const std::vector<std::string> kPieces = {
    "hello", "world", "Apple", "to", "the", "a", "NASA", "keyBoard", "3.14", "1,000", "10:30pm", "21st", "1990s",
    "50%", "2\u00D7", "well-known", "don't", "John\u2019s", "-", "--", ".", "...", "\u2026", ",", "!", "?", ";",
    ":", "(", ")", "\"", "\u201C", "\u201D", "&", " ", "  ", "\n", "\n\n", "\t", "\u00A0", "\u65E5", "\u00C9COLE",
    "\u00DF", "x", "'", "%", "18446744073709551616", "0", "\u0663"};

std::string random_text(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  std::string text;
  // A length of 0 is possible and gives an empty text.
  for (int i = length(rng); i > 0; --i) text += kPieces[pick(rng)];
  return text;
}

void expect_well_formed(const PhonemeText& t) {
  // Ranges count Unicode scalar values, not bytes, so `phonemes.size()` would be too loose a
  // bound.
  const std::uint64_t chars = vl::unicode::scalar_count(t.phonemes);
  std::uint64_t previous_end = 0;
  for (const PhonemeWord& w : t.words) {
    EXPECT_LE(w.start, w.end);
    EXPECT_LE(w.end, chars);
    // Words may touch but not overlap.
    EXPECT_GE(w.start, previous_end);
    previous_end = w.end;
  }
}

TEST(TextInvariants, PhonemeLinesAndChunks) {
  // The fixed seed repeats the same texts on each run with the same standard library, and the
  // trace prints the one that failed.
  std::mt19937 rng(22);
  const g2p::Lexicon lexicon = testing::small_lexicon();
  for (int i = 0; i < 1500; ++i) {
    const std::string text = random_text(rng);
    SCOPED_TRACE(text);
    for (const std::string& sentence : split_sentences(text)) {
      ASSERT_FALSE(sentence.empty());
      PhonemeText line = g2p::phonemize(lexicon, sentence);
      expect_well_formed(line);
      // Long lines: repeat the sentence so that the chunker has to cut.
      std::string long_sentence;
      // Twelve copies of a 40-character sentence with spaces make 492 characters. Very short
      // sentences may still fit in one chunk.
      for (int k = 0; k < 12; ++k) long_sentence += sentence + " ";
      PhonemeText long_line = g2p::phonemize(lexicon, long_sentence);
      // Counted now because `long_line` is moved into the chunker below.
      const std::size_t words = long_line.words.size();
      std::size_t kept = 0;
      for (const PhonemeText& chunk : chunk_phonemes(std::move(long_line))) {
        expect_well_formed(chunk);
        // A chunk of one word may exceed 400, since chunks are cut only between words.
        if (chunk.words.size() > 1) {
          EXPECT_LE(vl::unicode::scalar_count(chunk.phonemes), 400u);
        }
        kept += chunk.words.size();
      }
      EXPECT_EQ(kept, words);
    }
  }
}

TEST(TextInvariants, TokenizerAlwaysEnds) {
  // The vocabulary covers only "h", "e" and their merge, so most generated characters have no
  // entry of their own.
  std::unordered_map<std::string, std::int64_t> vocab = {{"h", 1}, {"e", 2}, {"he", 3}};
  auto tokenizer = bpe::Tokenizer::from_parts(vocab, {{{"h", "e"}, 0}},
                                              {{"<|endoftext|>", 9}, {"", 10}, {"hello", 11}, {"\n\n", 12}});
  ASSERT_TRUE(tokenizer);
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    const std::string text = random_text(rng);
    SCOPED_TRACE(text);
    auto ids = tokenizer->encode(text);
    // Even an empty text must encode to at least two ids, the last being 9, the id given to
    // <|endoftext|>.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids.back(), 9);
    std::string rejoined;
    for (auto piece : bpe::pre_tokenize(text)) rejoined += piece;
    EXPECT_EQ(rejoined, text);  // the pieces cover the text exactly
  }
}

}  // namespace
}  // namespace vl_tts
