/*
 * Checks how a voice-over's file name and its source JSON change together when an enhanced take is
 * set or reverted, and which voice or language is read from stored settings. set_enhanced_take
 * notes the voice under vlEnhanced and the earlier file under vlOriginal; revert_enhanced_take
 * puts that file back and removes both keys.
 */
#include "vl_project/takes.h"

#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

VoiceOver take(std::string file, std::string_view source) {
  VoiceOver v;
  v.file_name = std::move(file);
  // The text has to be valid JSON, as the result is dereferenced without a check.
  v.source = *vl_json::parse(source);
  return v;
}

TEST(Takes, EnhancingTwiceKeepsTheFirstOriginalAndUndoRestoresIt) {
  VoiceOver v = take("a.wav", R"({"type":"kokoro","voiceId":"af"})");
  set_enhanced_take(v, "b.wav", "studio");
  // The second call replaces vlEnhanced but leaves vlOriginal alone. If it stored b.wav there,
  // undo could no longer get back to a.wav.
  set_enhanced_take(v, "c.wav", "voice-2");
  EXPECT_EQ(v.file_name, "c.wav");
  EXPECT_EQ(vl_json::print_compact(v.source), R"({"type":"kokoro","voiceId":"af","vlEnhanced":"voice-2","vlOriginal":"a.wav"})");
  EXPECT_EQ(enhanced_take_voice(v), "voice-2");
  EXPECT_EQ(original_take_file(v), "a.wav");
  revert_enhanced_take(v);
  EXPECT_EQ(v.file_name, "a.wav");
  EXPECT_EQ(vl_json::print_compact(v.source), R"({"type":"kokoro","voiceId":"af"})");
  EXPECT_EQ(enhanced_take_voice(v), std::nullopt);
}

TEST(Takes, SourcesThatAreNotObjects) {
  for (std::string_view source : {"null", R"("text")", "[1]"}) {
    SCOPED_TRACE(source);
    VoiceOver v = take("a.wav", source);
    set_enhanced_take(v, "b.wav", "studio");
    EXPECT_EQ(vl_json::print_compact(v.source), R"({"type":"microphone","vlEnhanced":"studio","vlOriginal":"a.wav"})");
  }
  // The number 5 is not a file name, so reverting keeps b.wav yet still removes both keys.
  VoiceOver numbered = take("b.wav", R"({"vlOriginal":5,"vlEnhanced":"x","k":1})");
  revert_enhanced_take(numbered);
  EXPECT_EQ(numbered.file_name, "b.wav");
  EXPECT_EQ(vl_json::print_compact(numbered.source), R"({"k":1})");
  VoiceOver never = take("c.wav", "null");
  revert_enhanced_take(never);
  EXPECT_EQ(never.file_name, "c.wav");
  EXPECT_TRUE(never.source.is_null());
}

TEST(Takes, KokoroVoiceNeedsTheTypeAndAText) {
  EXPECT_EQ(kokoro_voice_id(take("a", R"({"type":"kokoro","voiceId":"af_heart"})")), "af_heart");
  EXPECT_EQ(kokoro_voice_id(take("a", R"({"type":"kokoro","voiceId":5})")), std::nullopt);
  EXPECT_EQ(kokoro_voice_id(take("a", R"({"type":"kokoro"})")), std::nullopt);
  EXPECT_EQ(kokoro_voice_id(take("a", R"({"type":"microphone","voiceId":"af"})")), std::nullopt);
}

TEST(Takes, NarrationLanguage) {
  struct Case {
    std::optional<std::string> setting;
    std::optional<std::string> language;
  };
  // Surrounding white space is trimmed, including the no-break space and the em space. English
  // gives no language in either case, and neither do "e" and "eng1", while "pt" and "fil" pass.
  const Case cases[] = {
      {" de\t", "de"}, {"EN", std::nullopt}, {"eng1", std::nullopt}, {"e", std::nullopt}, {"en", std::nullopt},
      {"pt", "pt"},    {"fil", "fil"},       {std::nullopt, std::nullopt}, {"\u00a0fr\u2003", "fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting.value_or("<none>"));
    AudioConfig audio;
    audio.vl_narration_language = c.setting;
    EXPECT_EQ(narration_language(audio), c.language);
  }
}

}  // namespace
}  // namespace vl_project
