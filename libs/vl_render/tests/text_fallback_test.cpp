#include <gtest/gtest.h>

#include <filesystem>

#include "text/system_fallback.h"
#include "text/system_font_db.h"
#include "text_test_fonts.h"
#include "vl_render/text/fonts.h"
#include "vl_render/text/shaping.h"

namespace vl_render::text {
namespace {

namespace fs = std::filesystem;

std::size_t file_size(const char* path) { return static_cast<std::size_t>(fs::file_size(path)); }

TEST(TextFallback, EachScriptResolvesToAnInstalledFaceThatCoversIt) {
  struct Case {
    char32_t c;
    const char* file;
    std::uint32_t index;
  };
  // Devanagari, Arabic and Han come from the preferred families; Hebrew has none and is found
  // by the walk after the preferred families that exist all lack it.
  const Case cases[] = {{0x0928, testing::kDevanagariBold, 0},
                        {0x0645, testing::kArabicBold, 0},
                        {0x4F60, testing::kCjkBold, 2},  // the SC face of the collection
                        {0x3053, testing::kCjkBold, 2},
                        {0x05D0, testing::kHebrewBold, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    const Face* face = fallback_face(c.c);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->covers(c.c));
    EXPECT_EQ(face->index, c.index);
    EXPECT_EQ(face->data.size(), file_size(c.file)) << "data is the whole font file";
  }
}

TEST(TextFallback, HebrewNeedsTheWalkButTheAnswerIsRemembered) {
  const std::size_t walks = system_font_walks();
  const Face* first = fallback_face(0x05D1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(system_font_walks(), walks + 1);
  EXPECT_EQ(fallback_face(0x05D1), first);
  EXPECT_EQ(system_font_walks(), walks + 1);
}

TEST(TextFallback, ARepeatedMissIsAnsweredWithoutWalkingAgain) {
  const std::size_t walks = system_font_walks();
  const std::size_t searches = system_font_searches();
  // Unassigned, so nothing covers it; and asked for by no other test, so whatever ran before,
  // this is its first miss.
  EXPECT_EQ(fallback_face(0x0379), nullptr);
  EXPECT_EQ(system_font_walks(), walks + 1);
  EXPECT_EQ(fallback_face(0x0379), nullptr);
  EXPECT_EQ(system_font_walks(), walks + 1);
  EXPECT_EQ(system_font_searches(), searches + 1);
}

TEST(TextFallback, CharactersOfOneFontShareTheFaceAndItsBytes) {
  const Face* ni = fallback_face(0x4F60);
  const Face* hao = fallback_face(0x597D);
  ASSERT_NE(ni, nullptr);
  EXPECT_EQ(ni, hao);
  const Face* alef = fallback_face(0x05D0);
  const Face* bet = fallback_face(0x05D1);
  ASSERT_NE(alef, nullptr);
  EXPECT_EQ(alef->data.data(), bet->data.data());
}

TEST(TextFallback, ACharacterThePrimaryFaceCoversNeverReachesTheSystemSearch) {
  const std::size_t searches = system_font_searches();
  const FontSet set = FontSet::at(font_set(FontKind::Sans), 40);
  shape_text(set, "Hello, Привет ⌘ Łódź");
  EXPECT_EQ(system_font_searches(), searches);
}

SystemFontDb sample_db() {
  return SystemFontDb({{"/a.ttf", 0, {"Sample Sans"}, 400, 100, false},
                       {"/b.ttf", 0, {"Sample Sans"}, 700, 100, true},
                       {"/c.ttf", 0, {"Sample Sans"}, 800, 100, false},
                       {"/d.ttf", 0, {"Sample Sans"}, 700, 75, false},
                       {"/e.ttf", 0, {"Other", "Sample Serif"}, 400, 100, false}});
}

TEST(TextFallback, AFamilyQueryMatchesTheFamilyExactlyAndPrefersWidthThenSlantThenWeight) {
  const SystemFontDb db = sample_db();
  EXPECT_EQ(db.query("Sample Sans", 700, 100, false), 2u) << "upright 800 beats italic 700";
  EXPECT_EQ(db.query("Sample Sans", 700, 100, true), 1u);
  EXPECT_EQ(db.query("Sample Sans", 300, 100, false), 0u);
  EXPECT_EQ(db.query("Sample Sans", 700, 75, false), 3u);
  EXPECT_EQ(db.query("Sample Serif", 700, 100, false), 4u) << "any of a face's family names";
  EXPECT_FALSE(db.query("Sample", 700, 100, false)) << "never a substitute";
  EXPECT_FALSE(db.query("sample sans", 700, 100, false));
}

TEST(TextFallback, TheBoldFaceOfAFamilyIsPreferredOverItsRegular) {
  const SystemFontDb& db = SystemFontDb::instance();
  const auto id = db.query("Noto Sans Arabic", 700, 100, false);
  ASSERT_TRUE(id);
  EXPECT_EQ(fs::canonical(db.face(*id)->path), fs::canonical(testing::kArabicBold));
  EXPECT_EQ(load_face(*id, U'A'), nullptr) << "answered only when it covers the character";
  EXPECT_NE(load_face(*id, 0x0645), nullptr);
  EXPECT_EQ(load_face(static_cast<SystemFaceId>(db.size()), 0x0645), nullptr);
}

}  // namespace
}  // namespace vl_render::text
