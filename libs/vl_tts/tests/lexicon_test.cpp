/*
 * Checks how two JSON dictionaries merge into one lexicon. A usable gold entry wins over silver,
 * while an unusable one is skipped without an error and leaves room for silver's. Only text that
 * is not a JSON object fails the load, with the reader's message.
 */
#include <gtest/gtest.h>

#include "vl_tts/lexicon.h"

namespace vl_tts::g2p {
namespace {

TEST(LexiconFromJson, GoldOverSilver) {
  const char* gold = R"({"both": "gold", "noun": {"NOUN": "n"}, "obj": {"DEFAULT": "x", "VERB": "y"},
                         "emptydef": {"DEFAULT": ""}, "empty": "", "n": null, "num": 5, "arr": ["a"],
                         "flag": true, "twice": "first", "twice": "second"})";
  const char* silver = R"({"both": "silver", "noun": "from silver", "empty": "kept", "only": "s"})";
  auto lexicon = Lexicon::from_json(gold, silver);
  ASSERT_TRUE(lexicon);
  EXPECT_EQ(lexicon->get_exact("both"), "gold");
  EXPECT_EQ(lexicon->get_exact("noun"), "from silver");  // gold has no usable DEFAULT
  EXPECT_EQ(lexicon->get_exact("obj"), "x");
  // Its DEFAULT is empty and silver has no such word, so no entry is made.
  EXPECT_EQ(lexicon->get_exact("emptydef"), std::nullopt);
  EXPECT_EQ(lexicon->get_exact("empty"), "kept");
  EXPECT_EQ(lexicon->get_exact("twice"), "second");
  EXPECT_EQ(lexicon->get_exact("only"), "s");
  for (const char* skipped : {"n", "num", "arr", "flag"}) EXPECT_EQ(lexicon->get_exact(skipped), std::nullopt);
  // both, noun, obj, empty, twice and only; skipped values leave no empty entries.
  EXPECT_EQ(lexicon->size(), 6u);
}

TEST(LexiconFromJson, ReaderErrorsPassUnchanged) {
  auto array = Lexicon::from_json("[]", "{}");
  ASSERT_FALSE(array);
  EXPECT_EQ(array.error().message, "invalid type: sequence, expected a map");
  // The second dictionary's errors are returned too; the text breaks off after 9 characters.
  auto truncated = Lexicon::from_json("{}", R"({"a": "b")");
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.error().message, "EOF while parsing an object at line 1 column 9");
  auto unusable = Lexicon::from_json(R"({"a": 1})", "{}");
  ASSERT_TRUE(unusable);
  EXPECT_EQ(unusable->get("a"), std::nullopt);
}

}  // namespace
}  // namespace vl_tts::g2p
