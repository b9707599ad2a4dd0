#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <vector>

#include "text/builtin_font_data.h"
#include "text/face_parser.h"
#include "text/font_sets.h"
#include "vl_render/text/fonts.h"

namespace vl_render::text {
namespace {

struct KindMetrics {
  FontKind kind;
  const char* name;
  int units_per_em, ascender, descender;
};

// The built-in families at their weights report exactly these metrics; anything else means the
// setup found the wrong files.
constexpr KindMetrics kMetrics[] = {
    {FontKind::Sans, "Inter SemiBold", 2048, 1984, -494},
    {FontKind::Serif, "Source Serif 4 SemiBold", 1000, 1036, -335},
    {FontKind::Mono, "JetBrains Mono SemiBold", 1000, 1020, -300},
    {FontKind::Heavy, "Montserrat ExtraBold", 1000, 968, -251},
};

TEST(TextFonts, EachKindHasItsThreeSubsetsAndTheKeyboardFaceWithTheFamilyMetrics) {
  const Face* keyboard = nullptr;
  for (const KindMetrics& m : kMetrics) {
    SCOPED_TRACE(m.name);
    const auto faces = font_set(m.kind);
    ASSERT_EQ(faces.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(faces[i]->units_per_em, m.units_per_em);
      EXPECT_EQ(faces[i]->ascender, m.ascender);
      EXPECT_EQ(faces[i]->descender, m.descender);
      EXPECT_EQ(faces[i]->index, 0u);
    }
    EXPECT_TRUE(faces[0]->covers(U'A'));
    EXPECT_TRUE(faces[0]->covers(U'é'));
    EXPECT_TRUE(faces[1]->covers(U'Ł'));
    EXPECT_TRUE(faces[2]->covers(U'Ж'));
    EXPECT_FALSE(faces[0]->covers(U'Ж'));
    EXPECT_TRUE(faces[3]->covers(U'⌘'));
    if (keyboard) {
      EXPECT_EQ(faces[3], keyboard) << "the keyboard face is shared by all kinds";
    }
    keyboard = faces[3];
    // Later calls answer the very same list.
    EXPECT_EQ(font_set(m.kind).data(), faces.data());
  }
}

TEST(TextFonts, KeyboardFaceCoversTheTwentyKeySymbols) {
  const Face* keyboard = font_set(FontKind::Sans).back();
  for (char32_t c : {0x2190, 0x2191, 0x2192, 0x2193, 0x2196, 0x2198, 0x21B5, 0x21DE, 0x21DF,
                     0x21E5, 0x21E7, 0x21EA, 0x2303, 0x2318, 0x2325, 0x2326, 0x232B, 0x238B,
                     0x23CE, 0x2423}) {
    EXPECT_TRUE(keyboard->covers(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(TextFonts, FirstParsableSubsetIsPrimaryAndTheKeyboardFaceIsLastOrAlone) {
  const Face* keyboard = font_set(FontKind::Sans).back();
  static const std::array<std::uint8_t, 16> junk{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  const auto real = builtin_font_data(FontKind::Serif).subsets;

  // Faces live for the process; these are kept reachable like the library's own.
  static auto& kept = *new std::deque<std::vector<const Face*>>;
  const auto& none = kept.emplace_back(build_face_list({junk, junk, junk}, keyboard));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0], keyboard);

  const auto& cyrillic_only = kept.emplace_back(build_face_list({junk, junk, real[2]}, keyboard));
  ASSERT_EQ(cyrillic_only.size(), 2u);
  EXPECT_TRUE(cyrillic_only[0]->covers(U'Ж'));
  EXPECT_EQ(cyrillic_only[1], keyboard);

  EXPECT_TRUE(build_face_list({junk, junk, junk}, nullptr).empty());
}

TEST(TextFonts, UnparsableBytesGiveNoFace) {
  static const std::array<std::uint8_t, 4> truncated{0, 1, 0, 0};  // a TrueType tag and nothing else
  EXPECT_EQ(parse_face(truncated, 0), nullptr);
  EXPECT_EQ(parse_face({}, 0), nullptr);
  EXPECT_EQ(parse_face(builtin_font_data(FontKind::Sans).subsets[0], 5), nullptr)
      << "a single-face file has no face 5";
}

}  // namespace
}  // namespace vl_render::text
