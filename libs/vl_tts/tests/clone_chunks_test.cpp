/*
 * Checks how long text is cut into chunks near its middle and how word times are spread over a
 * span of speech. Texts of up to 300 characters, and longer ones without a space to cut at, come
 * back unchanged, outer spaces included. Lengths count characters, not bytes.
 */
#include "vl_tts/clone_chunks.h"

#include <gtest/gtest.h>

#include "vl_core/unicode.h"

namespace vl_tts::clone {
namespace {

// Words are joined by single spaces, so sixty words of five letters make 60 * 6 - 1 = 359
// characters.
std::string words_of(std::size_t count, const std::string& word) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i ? " " : "") + word;
  return out;
}

TEST(SplitChunks, ShortTextsStayUnchanged) {
  const std::string exact(300, 'a');
  EXPECT_EQ(split_chunks(exact), std::vector<std::string>{exact});
  const std::string spaced = "  two  words \t";
  EXPECT_EQ(split_chunks(spaced), std::vector<std::string>{spaced});
  const std::string long_word(400, 'x');
  EXPECT_EQ(split_chunks(long_word), std::vector<std::string>{long_word});
}

TEST(SplitChunks, CutNearTheMiddle) {
  const std::string sentence = words_of(60, "abcde");  // 359 characters, half 179
  auto chunks = split_chunks(sentence);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], words_of(30, "abcde"));
  EXPECT_EQ(chunks[1], words_of(30, "abcde"));

  std::string over = words_of(50, "abcde") + " " + std::string(50, 'z');  // 350 characters
  EXPECT_EQ(split_chunks(over).size(), 2u);
  // One character over the limit, with a space in the exact middle: two chunks of 150.
  EXPECT_EQ(split_chunks(std::string(301, 'a').replace(150, 1, " ")).size(), 2u);
}

TEST(SplitChunks, CommaOrSemicolonPreferred) {
  // 60 words, half 179. The plain cut after word 30 is 2 from the middle; a comma after word
  // 29 is 4 from it, which counts as 1.
  for (const char* mark : {",", ";"}) {
    SCOPED_TRACE(mark);
    std::string sentence = words_of(29, "abcde") + mark + " " + words_of(31, "abcde");
    auto chunks = split_chunks(sentence);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], words_of(29, "abcde") + mark);
  }
  // A colon earns no preference, so the cut falls after word 30, which is nearer to the middle.
  std::string colon = words_of(29, "abcde") + ": " + words_of(31, "abcde");
  EXPECT_EQ(split_chunks(colon)[0], words_of(29, "abcde") + ": abcde");
}

TEST(SplitChunks, EveryChunkShortEnoughAndRunsOfSpaceCollapse) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "word\t\n  ";
  auto chunks = split_chunks(text);
  std::string rejoined;
  // Joining the chunks with single spaces must give back all 200 words, which shows that no word
  // is lost or split at a cut.
  for (const auto& c : chunks) {
    EXPECT_LE(vl::unicode::scalar_count(c), 300u);
    rejoined += (rejoined.empty() ? "" : " ") + c;
  }
  EXPECT_EQ(rejoined, words_of(200, "word"));
}

TEST(EstimateWordTimes, SpreadByLength) {
  // Each word weighs its length plus one: 3 + 6 = 9 shares of 900 ms, or 100 ms each. "Hi" takes 0
  // to 200, one share is the gap, and "there" takes 300 to 800.
  auto words = estimate_word_times("Hi there", 0, 900);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], (SpeechWord{"Hi", 0, 200}));
  EXPECT_EQ(words[1], (SpeechWord{"there", 300, 800}));
  EXPECT_TRUE(estimate_word_times(" \t\n", 0, 100).empty());
  auto shifted = estimate_word_times("\u65E5\u672C go", 100, 200);  // characters, not bytes
  EXPECT_DOUBLE_EQ(shifted[0].end_ms, 100 + 2 * 100.0 / 6);
}

}  // namespace
}  // namespace vl_tts::clone
