/*
 * Checks how a string becomes placed glyphs, each with a face and a pen position, and how widths,
 * gaps and reading direction follow from the words. Tests that need fonts build their own set
 * through sans, so sizes are local to each test. Faces are compared by address, so shaping and
 * fallback_face must hand out the same Face object for the same font.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text/script_classes.h"
#include "text_test_fonts.h"
#include "vl_render/text/shaping.h"

namespace vl_render::text {
namespace {

using testing::sans;

TEST(TextShaping, MetricsFollowTheSizeConvention) {
  const FontSet set = sans(50);
  const Face& primary = set.primary();
  const LineMetrics m = line_metrics(set);
  EXPECT_FLOAT_EQ(m.line_height, 50);
  // The size is the whole line height: 1984 units above the baseline and 494 below share 50 px, so
  // the ascent is about 40.03 px.
  EXPECT_FLOAT_EQ(m.ascent, 50.0f * 1984 / (1984 + 494));
  EXPECT_FLOAT_EQ(face_px_size(set, primary), 50);
  // Another face's em matches the primary em: 50 px over 2478 units is 2048 units per em.
  const Face& keyboard = *set.faces.back();
  // About 41.3 px per em; the other face's own line units then scale this to its line height.
  const float em_px = 50.0f * 2048 / 2478;
  EXPECT_NEAR(face_px_size(set, keyboard),
              em_px * static_cast<float>(keyboard.line_units()) / keyboard.units_per_em, 1e-3);
  EXPECT_GT(space_width(set), 5);
  EXPECT_LT(space_width(set), 20);
}

TEST(TextShaping, GlyphsRunOnOnePenLineAndTheWidthIsTheSumOfAdvances) {
  const FontSet set = sans(40);
  const ShapedText one = shape_text(set, "Wave");
  ASSERT_EQ(one.glyphs.size(), 4u);
  for (std::size_t i = 1; i < one.glyphs.size(); ++i) EXPECT_GT(one.glyphs[i].x, one.glyphs[i - 1].x);
  EXPECT_FLOAT_EQ(shape_text(set, "").width, 0);
  EXPECT_NEAR(shape_text(sans(80), "Wave").width, 2 * one.width, 1e-3);
}

TEST(TextShaping, ARunKeepsItsFaceWhileThatFaceCoversTheNextCharacters) {
  const FontSet set = sans(40);
  const Face* latin = set.faces[0];
  const Face* keyboard = set.faces.back();
  // Without this coverage the third glyph could not show that a run outranks the order of the
  // faces.
  ASSERT_TRUE(latin->covers(U'↑'));
  const ShapedText shaped = shape_text(set, "A⌘↑A");
  ASSERT_EQ(shaped.glyphs.size(), 4u);
  EXPECT_EQ(shaped.glyphs[0].face, latin);
  EXPECT_EQ(shaped.glyphs[1].face, keyboard);
  EXPECT_EQ(shaped.glyphs[2].face, keyboard) << "the Latin face covers ↑ too, but the run goes on";
  EXPECT_EQ(shaped.glyphs[3].face, latin);
}

TEST(TextShaping, ScriptsOutsideTheSetComeFromTheSystemAndUncoveredOnesShowTheMissingGlyph) {
  const FontSet set = sans(40);
  const ShapedText arabic = shape_text(set, "مرحبا");
  ASSERT_FALSE(arabic.glyphs.empty());
  // U+0645 is the word's first letter, while glyph 0 is its visually leftmost; both must come from
  // the one fallback face.
  EXPECT_EQ(arabic.glyphs[0].face, fallback_face(0x0645));
  // Right-to-left runs come out in visual order: the last letter first.
  const ShapedText missing = shape_text(set, "\xCD\xB8");  // U+0378, unassigned
  ASSERT_EQ(missing.glyphs.size(), 1u);
  EXPECT_EQ(missing.glyphs[0].face, &set.primary());
  // Glyph 0 is the font's missing-glyph shape, and it still takes up width.
  EXPECT_EQ(missing.glyphs[0].glyph, 0);
  EXPECT_GT(missing.width, 0);
}

TEST(TextShaping, JoinersStayInTheirRun) {
  const FontSet set = sans(40);
  // U+200D is the zero-width joiner; it must not split the two letters into runs of different
  // faces.
  const ShapedText shaped = shape_text(set, "م\u200Dا");
  for (const PlacedGlyph& g : shaped.glyphs) EXPECT_EQ(g.face, fallback_face(0x0645));
}

TEST(TextShaping, CjkNeighboursNeedNoGapAndEverythingElseASpace) {
  const FontSet set = sans(40);
  const float space = space_width(set);
  struct Case {
    const char* left;
    const char* right;
    bool gap;
  };
  // Fullwidth Latin letters count as CJK here, and an empty neighbour does not, so it gets a
  // space.
  const Case cases[] = {{"这是", "字幕", false}, {"カナ", "漢字", false}, {"ＡＢ", "字", false},
                        {"hello", "字幕", true}, {"字幕", "hello", true}, {"", "字", true},
                        {"a", "b", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + "|" + c.right);
    EXPECT_FLOAT_EQ(word_gap(set, c.left, c.right), c.gap ? space : 0);
  }
  const WordWidths cjk = measure_words(set, {"这是", "字幕"});
  ASSERT_EQ(cjk.widths.size(), 2u);
  EXPECT_FLOAT_EQ(cjk.total, cjk.widths[0] + cjk.widths[1]);
  const WordWidths mixed = measure_words(set, {"Hi", "字幕"});
  EXPECT_FLOAT_EQ(mixed.total, mixed.widths[0] + mixed.widths[1] + space);
  const WordWidths none = measure_words(set, {});
  EXPECT_TRUE(none.widths.empty());
  EXPECT_EQ(none.total, 0);
}

TEST(TextShaping, TheFirstLetterDecidesTheDirection) {
  struct Case {
    std::vector<std::string_view> words;
    bool rtl;
  };
  // Digits and punctuation are passed over until a letter decides; with no letter at all the
  // answer is left to right.
  const Case cases[] = {
      {{"שלום", "world"}, true},   {{"مرحبا"}, true},        {{"123", "!", "שלום"}, true},
      {{"Hello", "שלום"}, false},  {{"12", "34"}, false},    {{}, false},
      {{"«", "ﺍﻟ"}, true},          {{"ª"}, false},           {{"日本"}, false},
  };
  for (const Case& c : cases) {
    // The empty case has no first word to index.
    SCOPED_TRACE(c.words.empty() ? "" : std::string(c.words[0]));
    EXPECT_EQ(is_right_to_left(c.words), c.rtl);
  }
}

}  // namespace
}  // namespace vl_render::text
