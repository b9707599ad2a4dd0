#include "ui/fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

namespace vorelle::ui {
namespace {

TEST(Fonts, ScriptFallbacksComeAfterTheOwnFontsAndCoverTheirScripts) {
  FontDefinitions defs = default_font_definitions();
  if (defs.proportional.empty()) GTEST_SKIP() << "no system fonts";
  const std::size_t own = defs.proportional.size();
  add_fallbacks(defs);
  // The toolkit's own fonts stay first; every fallback is in both families, in order.
  EXPECT_EQ(defs.proportional.front(), "sans");
  ASSERT_GT(defs.proportional.size(), own);
  const std::vector<std::string> fallbacks(defs.proportional.begin() + static_cast<long>(own), defs.proportional.end());
  EXPECT_TRUE(std::search(defs.monospace.begin(), defs.monospace.end(), fallbacks.begin(), fallbacks.end()) !=
              defs.monospace.end());

  ImGuiContext* ui = ImGui::CreateContext();
  FontTable table;
  table.build(*ImGui::GetIO().Fonts, defs, {14}, {13});
  ImFont* body = table.get(Family::Proportional, 14);
  ASSERT_NE(body, nullptr);
  // Latin from our own font; Devanagari and Hangul from the fallbacks where the system has them.
  EXPECT_NE(body->FindGlyphNoFallback(U'A'), nullptr);
  // Quotes, dash, ellipsis, ™, the arrows and the minus sign of "Preview size −".
  for (char32_t c : {U'\u201C', U'\u2014', U'\u2026', U'\u2122', U'\u2191', U'\u2193', U'\u2212'})
    EXPECT_NE(body->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << static_cast<unsigned>(c);
  for (char32_t c : {U'\u0928', U'\uC548', U'\uD55C', U'\u7684'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    if (fallback_face(c)) {
      EXPECT_NE(body->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
    }
  }
  // The symbols the editor writes (transport, stopwatch) from the symbol font, which has no letters.
  for (char32_t c : {U'\u23EE', U'\u23ED', U'\u23F1'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    if (fallback_face(c)) {
      EXPECT_NE(body->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
    }
  }
  EXPECT_EQ(table.get(Family::Proportional, 15), body);  // the nearest size
  ImGui::DestroyContext(ui);
}

TEST(Fonts, FontFilesAreReadOncePerProcess) {
  auto face = fallback_face(U'A');
  if (!face) GTEST_SKIP() << "no system fonts";
  const FontBytes bytes = read_font_file(face->path);
  EXPECT_EQ(read_font_file(face->path), bytes);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), std::filesystem::file_size(face->path));
  EXPECT_EQ(read_font_file("/no/such/font.ttf"), nullptr);
}

}  // namespace
}  // namespace vorelle::ui
