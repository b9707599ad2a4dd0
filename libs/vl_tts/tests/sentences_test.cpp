/*
 * Pins down how text is cut into sentences, how long phoneme lines are cut into chunks, and how
 * silence is trimmed from audio. Expected values are worked out by hand from the limits: 400
 * characters a chunk, and 24 samples a millisecond for the times. Word ranges and speech times are
 * relative to the returned piece, so most checks also cover that shift.
 */
#include "vl_tts/sentences.h"

#include <gtest/gtest.h>

namespace vl_tts {
namespace {

using Texts = std::vector<std::string>;

// A mark with a letter or digit right after it does not cut, so "3.14" and "Stop.Go." stay whole.
// There is no list of abbreviations: "Mr." ends a sentence. A closing quote goes to the next
// sentence, and blank text gives no sentences.
TEST(SplitSentences, EndMarksBeforeSpaceQuoteOrEnd) {
  struct Case {
    const char* text;
    Texts sentences;
  };
  const Case cases[] = {
      {"Hello world. How are you?", {"Hello world.", "How are you?"}},
      {"Pi is 3.14 today.", {"Pi is 3.14 today."}},
      {"Stop.Go.", {"Stop.Go."}},
      {"Wait... what", {"Wait...", "what"}},
      {"Mr. Smith left.", {"Mr.", "Smith left."}},
      {"one\ntwo", {"one two"}},
      {"He said \u201CGo.\u201D Then left.", {"He said \u201CGo.", "\u201D Then left."}},
      {"Yes!\"No\"", {"Yes!", "\"No\""}},
      {" \t\n ", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_sentences(c.text), c.sentences);
  }
}

// A line of `n` phoneme characters "x" with a word on each given [start, end) range.
PhonemeText line(std::size_t n, std::vector<PhonemeWord> words) {
  return PhonemeText{std::string(n, 'x'), std::move(words)};
}

// 400 characters is still short enough. A single word of 900 is over the limit but has no word
// boundary to cut at.
TEST(ChunkPhonemes, ShortLinesAndSingleWordsStayWhole) {
  EXPECT_EQ(chunk_phonemes(line(400, {{"a", 0, 200}, {"b", 201, 400}})).size(), 1u);
  EXPECT_EQ(chunk_phonemes(line(900, {{"a", 0, 900}})).size(), 1u);
}

TEST(ChunkPhonemes, TwoWordsSplitAtTheSecondWord) {
  // 300 + 1 + 100 = 401 characters, one more than a chunk may hold.
  PhonemeText t{std::string(300, 'a') + " " + std::string(100, 'b'), {{"a", 0, 300}, {"b", 301, 401}}};
  auto chunks = chunk_phonemes(t);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].phonemes, std::string(300, 'a'));  // the trailing space is trimmed
  EXPECT_EQ(chunks[0].words, (std::vector<PhonemeWord>{{"a", 0, 300}}));
  EXPECT_EQ(chunks[1].phonemes, std::string(100, 'b'));
  // The second chunk begins at character 301, so the range 301 to 401 becomes 0 to 100.
  EXPECT_EQ(chunks[1].words, (std::vector<PhonemeWord>{{"b", 0, 100}}));
}

TEST(ChunkPhonemes, CommaCountsFourTimesCloser) {
  // 500 characters, half = 250. Word 0 ends 40 after the middle with a comma (weight 10),
  // word 1 ends 11 before it (weight 11): the comma wins.
  auto chunks = chunk_phonemes(line(500, {{"a", 0, 239}, {"b,", 240, 290}, {"c", 291, 500}}));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].words.size(), 2u);
  // Tie: the comma word at weight 10 against a plain word 10 from the middle; the earlier wins.
  auto tie = chunk_phonemes(line(500, {{"a", 0, 240}, {"b,", 241, 290}, {"c", 291, 500}}));
  ASSERT_EQ(tie.size(), 2u);
  EXPECT_EQ(tie[0].words.size(), 1u);
  // The cut falls at character 241, so 241 to 290 becomes 0 to 49.
  EXPECT_EQ(tie[1].words.front(), (PhonemeWord{"b,", 0, 49}));
}

TEST(ChunkPhonemes, LongLinesSplitAgainUntilShort) {
  std::vector<PhonemeWord> words;
  std::string phonemes;
  for (int i = 0; i < 20; ++i) {
    if (!phonemes.empty()) phonemes += ' ';
    // The range is taken before the word's characters are appended, while the size is still the
    // word's start.
    words.push_back({"w", phonemes.size(), phonemes.size() + 99});
    phonemes += std::string(99, 'p');
  }
  auto chunks = chunk_phonemes(PhonemeText{phonemes, words});
  std::size_t total_words = 0;
  for (const auto& c : chunks) {
    EXPECT_LE(c.phonemes.size(), 400u);
    for (const auto& w : c.words) EXPECT_LE(w.end, c.phonemes.size());
    EXPECT_EQ(c.words.front().start, 0u);
    total_words += c.words.size();
  }
  EXPECT_EQ(total_words, 20u);
  // 20 words of 99 and 19 spaces make 1999 characters, which cannot fit in four chunks of 400.
  EXPECT_GE(chunks.size(), 5u);
}

TEST(TrimSilence, KeepsLeadInAndTail) {
  std::vector<float> x(24000, 0.0f);
  x[100] = 0.5f;
  TrimmedAudio t = trim_silence(x);
  // The tail is 1440 samples (60 ms) past the last loud sample: 100 + 1440 = 1540. The lead-in is
  // 720 samples (30 ms), more than the 100 available, so the cut stays at 0.
  EXPECT_EQ(t.samples.size(), 1540u);
  EXPECT_DOUBLE_EQ(t.speech_start_ms, 100.0 / 24);
  EXPECT_DOUBLE_EQ(t.speech_end_ms, 100.0 / 24);

  x.assign(24000, 0.0f);
  x[5000] = -0.01f;
  x[9000] = 0.2f;
  t = trim_silence(x);
  // The cut starts at 5000 - 720 = 4280 and ends at 9000 + 1440 = 10440, which leaves 6160
  // samples. The negative sample at 5000 counts as sound, so loudness goes by magnitude.
  EXPECT_EQ(t.samples.size(), 9000u + 1440 - 4280);
  EXPECT_DOUBLE_EQ(t.speech_start_ms, 30.0);
  EXPECT_DOUBLE_EQ(t.speech_end_ms, (9000.0 - 4280) / 24);
}

TEST(TrimSilence, QuietOrEmptyInput) {
  TrimmedAudio t = trim_silence(std::vector<float>(480, 0.001f));  // not strictly louder
  EXPECT_EQ(t.samples.size(), 480u);
  EXPECT_DOUBLE_EQ(t.speech_start_ms, 0.0);
  // With nothing loud, all samples are kept and the speech runs from the first to the last, index
  // 479.
  EXPECT_DOUBLE_EQ(t.speech_end_ms, 479.0 / 24);
  std::vector<float> nan(10, std::numeric_limits<float>::quiet_NaN());
  // NaN compares false with any threshold, so it counts as quiet and nothing is cut.
  EXPECT_EQ(trim_silence(nan).samples.size(), 10u);
  t = trim_silence({});
  EXPECT_TRUE(t.samples.empty());
  EXPECT_EQ(t.speech_start_ms, 0.0);
  EXPECT_EQ(t.speech_end_ms, 0.0);
}

}  // namespace
}  // namespace vl_tts
