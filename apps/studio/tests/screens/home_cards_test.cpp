// The rules of the start screen's project and template cards.
#include "app/screens/home.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace vorelle::screens {
namespace {

// Colours are premultiplied: at alpha 128, 138 becomes 138 × 128 / 255 = 69. Extra leading # signs
// are skipped, and a bad digit gives black at the asked alpha. Ages round down, so 86'340 s is 23
// h, and a negative age counts as 0 min. Pictures are scaled up or down to fit 528 × 330, keeping
// their shape: 100 × 50 becomes 528 × 264.
TEST(Cards, ColourAgeAndPictureRules) {
  EXPECT_EQ(screens::hex_color("#ff8a5c", 255), IM_COL32(255, 138, 92, 255));
  EXPECT_EQ(screens::hex_color("##ff8a5c", 128), IM_COL32(128, 69, 46, 128));
  EXPECT_EQ(screens::hex_color("#ff8g5c", 200), IM_COL32(0, 0, 0, 200));
  EXPECT_EQ(screens::hex_color("#ffffff", 0), 0u);
  const std::pair<std::int64_t, std::string> ages[] = {
      {3599, "59 min ago"}, {3600, "1 h ago"}, {86'340, "23 h ago"}, {86'400, "1 d ago"}, {-30, "0 min ago"}};
  for (const auto& [s, text] : ages) EXPECT_EQ(screens::age_text(s), text);
  const auto wide = screens::cover_uv(1920.0f / 1080);  // cut left and right
  EXPECT_GT(wide[0], 0);
  EXPECT_EQ(wide[1], 0);
  const auto square = screens::cover_uv(1);  // cut top and bottom
  EXPECT_EQ(square[0], 0);
  EXPECT_GT(square[1], 0);
  EXPECT_EQ(screens::fit_template_picture(1056, 660), std::pair(528, 330));
  EXPECT_EQ(screens::fit_template_picture(264, 330), std::pair(264, 330));
  EXPECT_EQ(screens::fit_template_picture(100, 50), std::pair(528, 264));
}

}  // namespace
}  // namespace vorelle::screens
