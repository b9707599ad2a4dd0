/*
 * Reads short texts in the user's voice with the tiny models and checks the samples, word times,
 * progress and refusals. Pauses are written as exact zeros, so the tests measure them by counting
 * runs of zero samples. The fixture holds a reference of just the shortest accepted length and the
 * cancel flag, which a test changes to bring about a refusal.
 */
#include "vl_services/read_with_my_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vl_services::narration {
namespace {

class ReadWithMyVoice : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1); }
  void TearDown() override { ::unsetenv("VL_WHISPER_MODELS"); }
  std::vector<float> reference = std::vector<float>(kShortestReference, 0.1f);
  std::atomic<bool> cancel = false;
};

// The lengths of the runs of exact zeros inside the take.
std::vector<std::size_t> silences(const std::vector<float>& s) {
  std::vector<std::size_t> runs;
  std::size_t run = 0;
  for (float x : s) {
    if (x == 0.0f) {
      ++run;
    } else {
      if (run) runs.push_back(run);
      run = 0;
    }
  }
  // A run that reaches the end of the take has no sample after it to close it, so it is added
  // here. Zeros at the start or end are therefore counted as well.
  if (run) runs.push_back(run);
  return runs;
}

TEST_F(ReadWithMyVoice, ProgressStopsShortOfEachChunksEnd) {
  // A chunk of 100 characters after 50 of 200: 1.5 tokens a character, at most 0.98 of its share.
  const std::pair<std::uint64_t, double> cases[] = {{0, 0.25}, {75, 0.5}, {147, 0.74}, {10000, 0.74}};
  for (const auto& [tokens, fraction] : cases) {
    SCOPED_TRACE(tokens);
    // For 75 tokens: 75 / 150 is half of the chunk, so (50 + 50) / 200 = 0.5. For 147 tokens the
    // share is just 0.98, so (50 + 98) / 200 = 0.74, and 10000 tokens stay at that limit.
    EXPECT_DOUBLE_EQ(reading_fraction(100, 50, 200, tokens), fraction);
  }
}

TEST_F(ReadWithMyVoice, ChunksAndParagraphsArePausedAndTheTakeEndsOnSpeech) {
  std::vector<float> fractions;
  auto speech = read_with_my_voice("\n\nHello there. World.\n\nAgain.", reference, cancel,
                                   [&](float f) { fractions.push_back(f); });
  ASSERT_TRUE(speech) << speech.error();
  // The first run lies between "Hello there." and "World.", two chunks of one paragraph. Before
  // "Again." a new chunk and a new paragraph meet, and their pauses add up to a single run.
  EXPECT_EQ(silences(speech->samples), (std::vector<std::size_t>{kChunkPause, kChunkPause + kParagraphPause}));
  EXPECT_NE(speech->samples.front(), 0.0f);  // no pause before a first paragraph after blank ones
  EXPECT_NE(speech->samples.back(), 0.0f);
  float peak = 0;
  for (float x : speech->samples) peak = std::max(peak, std::abs(x));
  // The take is scaled so that its loudest sample lies at kReadingPeak.
  EXPECT_NEAR(peak, kReadingPeak, 1e-6);

  ASSERT_EQ(speech->words.size(), 4u);
  EXPECT_EQ(speech->words[0].text, "Hello");
  EXPECT_EQ(speech->words[0].start_ms, 0);
  EXPECT_EQ(speech->words[3].text, "Again.");
  // Times count from the start of the whole take, pauses included, so a later chunk's words must
  // not begin before the earlier ones end.
  for (std::size_t i = 1; i < speech->words.size(); ++i)
    EXPECT_GE(speech->words[i].start_ms, speech->words[i - 1].end_ms) << i;
  EXPECT_LE(speech->words.back().end_ms, speech->samples.size() * 1000.0 / 24000);

  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.front(), 0.0f);
  EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}

TEST_F(ReadWithMyVoice, RefusesAShortReferenceAnEmptyTextAndACancel) {
  // One sample below the limit is already refused; putting it back below makes the reference long
  // enough again.
  reference.pop_back();
  EXPECT_EQ(read_with_my_voice("Hello.", reference, cancel).error(),
            "the recording of your voice is too short (at least 5 s)");
  reference.push_back(0.1f);
  // Shows that the restored reference is accepted, so the refusals that follow are due to the
  // text.
  ASSERT_TRUE(read_with_my_voice("Hello.", reference, cancel));
  for (const char* text : {"", "\n\n\n\n", "  \n\n \t "})
    EXPECT_EQ(read_with_my_voice(text, reference, cancel).error(), "there is nothing to say in the text") << text;
  cancel = true;
  EXPECT_EQ(read_with_my_voice("Hello.", reference, cancel).error(), "cancelled");
}

TEST_F(ReadWithMyVoice, WithoutAModelsFolderNothingIsRead) {
  ::unsetenv("VL_WHISPER_MODELS");
  const char* home = std::getenv("HOME");
  // Copied because the pointer from getenv need not stay valid once the variable is unset.
  const std::string saved = home ? home : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  // The models folder can also be derived from the home or data folder, so all three variables
  // have to be gone for this error.
  EXPECT_EQ(read_with_my_voice("Hello.", reference, cancel).error(), "no folder for speech models");
  if (home) ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace vl_services::narration
