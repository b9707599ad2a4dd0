/*
 * Checks how 16-bit sample bytes and per-character times become float samples and timed words. The
 * audio test goes through decode_audio, while the word tests call word_times directly on
 * alignments from timed, whose regular 100 ms steps let expected times be worked out from the
 * index. The JSON test covers the step before, where an unusable entry must keep its place because
 * the lists are matched by index.
 */
#include "vl_tts/elevenlabs.h"

#include <gtest/gtest.h>

#include "vl_json/text_reader.h"

namespace vl_tts::elevenlabs {
namespace {

// One entry per character with start i*0.1 s and end i*0.1 + 0.05 s.
Alignment timed(std::vector<std::string> chars) {
  Alignment a;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    a.character_start_times_seconds.push_back(0.1 * static_cast<double>(i));
    a.character_end_times_seconds.push_back(0.1 * static_cast<double>(i) + 0.05);
  }
  // Moved last because the loop above still reads chars.size().
  a.characters = std::move(chars);
  return a;
}

std::vector<std::string> texts(const std::vector<SpeechWord>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.text);
  return out;
}

TEST(DecodeAudio, SamplesScaledToPeak) {
  const std::uint8_t one_byte[] = {0x01};
  auto none = decode_audio(one_byte, {});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "ElevenLabs returned no audio");

  // Little-endian 0x4000 is 16384 / 32768 = 0.5, and as the loudest sample it is raised to the
  // 0.89 peak.
  const std::uint8_t three[] = {0x00, 0x40, 0x7F};  // the odd byte is ignored
  auto s = decode_audio(three, {});
  ASSERT_TRUE(s);
  ASSERT_EQ(s->samples.size(), 1u);
  EXPECT_FLOAT_EQ(s->samples[0], 0.89f);

  const std::uint8_t mixed[] = {0x00, 0x80, 0x00, 0x40};  // -1.0 and 0.5
  s = decode_audio(mixed, {});
  EXPECT_FLOAT_EQ(s->samples[0], -0.89f);
  EXPECT_FLOAT_EQ(s->samples[1], 0.445f);

  // Silence has a peak of 0, so it must stay as it is instead of being divided by that peak; the
  // words are still returned.
  const std::uint8_t zeros[] = {0, 0, 0, 0};
  s = decode_audio(zeros, timed({"H", "i"}));
  EXPECT_EQ(s->samples, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(texts(s->words), (std::vector<std::string>{"Hi"}));
}

TEST(WordTimes, LatinWordsAtWhiteSpace) {
  auto words = word_times(timed({"H", "i", " ", "t", "h", "e", "r", "e"}));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Hi");
  EXPECT_DOUBLE_EQ(words[0].start_ms, 0.0);
  EXPECT_DOUBLE_EQ(words[0].end_ms, 150.0);
  // "there" covers indexes 3 to 7, so it runs from 0.3 s to 0.7 + 0.05 s.
  EXPECT_DOUBLE_EQ(words[1].start_ms, 300.0);
  EXPECT_DOUBLE_EQ(words[1].end_ms, 750.0);
  EXPECT_EQ(texts(word_times(timed({"H", "i", ",", " ", "y", "o", "u", "."}))),
            (std::vector<std::string>{"Hi,", "you."}));
  EXPECT_TRUE(word_times({}).empty());
}

TEST(WordTimes, IdeographsAndCjkPunctuation) {
  auto a = timed({"\u65E5", "\u672C", "\u3002"});
  // The full stop joins the ideograph before it and stretches that word's end from 150 ms to 9000
  // ms.
  a.character_end_times_seconds[2] = 9.0;
  auto words = word_times(a);
  EXPECT_EQ(texts(words), (std::vector<std::string>{"\u65E5", "\u672C\u3002"}));
  EXPECT_DOUBLE_EQ(words[1].end_ms, 9000.0);
  a.character_end_times_seconds[2] = 0.0;  // an earlier end does not lower it
  EXPECT_DOUBLE_EQ(word_times(a)[1].end_ms, 150.0);

  // With no word before it, the mark opens one and the letters join it.
  EXPECT_EQ(texts(word_times(timed({"\u3002", "a", "b"}))), (std::vector<std::string>{"\u3002ab"}));
  EXPECT_EQ(texts(word_times(timed({"A", "\u65E5", "B"}))), (std::vector<std::string>{"A", "\u65E5", "B"}));
  EXPECT_EQ(texts(word_times(timed({"x\u65E5", "B"}))), (std::vector<std::string>{"x\u65E5", "B"}));
  // An empty entry separates "a" from "b", and the ideographic space U+3000 separates like a
  // blank.
  EXPECT_EQ(texts(word_times(timed({"a", "", "b", "\u3001", "\u3000", "c"}))),
            (std::vector<std::string>{"a", "b\u3001", "c"}));
}

TEST(WordTimes, OnlyTheCommonLengthIsUsed) {
  auto a = timed({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  // Ten characters but eight start times: the last two characters are dropped.
  a.character_start_times_seconds.resize(8);
  EXPECT_EQ(texts(word_times(a)), (std::vector<std::string>{"abcdefgh"}));
}

TEST(Alignment, FromJson) {
  auto a = Alignment::from_json(*vl_json::parse(
      R"({"characters": ["H", 5, "i"], "character_start_times_seconds": [0, -1, 0.5, "x"],
          "character_end_times_seconds": 7})"));
  // The number 5 becomes an empty string and "x" becomes 0.0, so later entries keep their index; a
  // list that is not an array becomes empty.
  EXPECT_EQ(a.characters, (std::vector<std::string>{"H", "", "i"}));
  EXPECT_EQ(a.character_start_times_seconds, (std::vector<double>{0.0, -1.0, 0.5, 0.0}));
  EXPECT_TRUE(a.character_end_times_seconds.empty());
  auto none = Alignment::from_json(*vl_json::parse("[1]"));
  EXPECT_TRUE(none.characters.empty() && none.character_start_times_seconds.empty());
}

}  // namespace
}  // namespace vl_tts::elevenlabs
