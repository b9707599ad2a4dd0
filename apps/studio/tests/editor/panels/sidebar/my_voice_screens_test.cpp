// The My voice form as the user meets it: the program's own window on the virtual display,
// opened on the Narration view with the form open (VL_MY_VOICE_FORM) over the synthetic
// microphone; its Record button shows in the sidebar and the screen is written as a PNG.
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "package_fixture.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vorelle::editor {
namespace {
namespace fs = std::filesystem;
namespace role = widgets::theme::role;

// Pixels of the accent colour (either palette) right of `from_x`: the form's Record button
// is the sidebar's one large accent area.
std::size_t accent_pixels_right_of(const vl::RgbaImage& img, std::uint32_t from_x) {
  std::size_t count = 0;
  for (std::uint32_t y = 0; y < img.height; ++y)
    for (std::uint32_t x = from_x; x < img.width; ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + x) * 4];
      for (const auto& palette : {widgets::theme::VORELLE_DARK, widgets::theme::VORELLE_LIGHT}) {
        const ui::Rgba c = palette.colors[role::Accent];
        if (std::abs(px[0] - c.r) <= 3 && std::abs(px[1] - c.g) <= 3 && std::abs(px[2] - c.b) <= 3) {
          ++count;
          break;
        }
      }
    }
  return count;
}

TEST(NarrationScreens, TheMyVoiceFormOpensWithItsRecordButton) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "my-voice-screens";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path package = vl_session::testing::make_package("my-voice-screens-package", false);
  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package,
                                               {"VL_START_SECTION=narration", "VL_MY_VOICE_FORM=1", "VL_AUDIO=synthetic"});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;
  // The sidebar is the window's right third; a button of about 100 by 30 points.
  const auto sidebar_x = std::uint32_t(screen.bounds().width * 2 / 3);
  EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return accent_pixels_right_of(img, sidebar_x) > 1500; },
                              dir / "my-voice-form.png", false))
      << "no Record button in the sidebar";
}

}  // namespace
}  // namespace vorelle::editor
