// The General view as the user meets it: the program's own window on the virtual display,
// opened on the General view over wallpapers the test makes (a wide PNG and a tall JPEG whose
// middle squares are green between magenta bands); the tiles show only the middle squares, and
// the screen is written as a PNG.
#include "scoped_env.h"
#include "support/editor_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "vl_image/jpeg_encode.h"
#include "vl_image/png_encode.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorelle::editor {
namespace {
using namespace testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint8_t kMiddle[] = {40, 200, 80};
constexpr std::uint8_t kBand[] = {255, 0, 255};

// A picture whose middle square (across its longer side) is green, the rest magenta.
vl::RgbaImage banded_picture(std::uint32_t w, std::uint32_t h) {
  vl::RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255)};
  const std::uint32_t side = std::min(w, h), x0 = (w - side) / 2, y0 = (h - side) / 2;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool middle = x >= x0 && x < x0 + side && y >= y0 && y < y0 + side;
      std::copy_n(middle ? kMiddle : kBand, 3, &img.pixels[(std::size_t(y) * w + x) * 4]);
    }
  return img;
}

void look_write(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool look_near(const std::uint8_t* px, const std::uint8_t (&c)[3], int tolerance) {
  return std::abs(px[0] - c[0]) <= tolerance && std::abs(px[1] - c[1]) <= tolerance && std::abs(px[2] - c[2]) <= tolerance;
}

// The longest run of the middle's colour down column `x`.
int middle_run(const vl::RgbaImage& img, int x) {
  int best = 0, run = 0;
  for (std::uint32_t y = 0; y < img.height; ++y) {
    run = look_near(&img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4], kMiddle, 40) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

bool band_in_columns(const vl::RgbaImage& img, int x0, int x1) {
  for (std::uint32_t y = 0; y < img.height; ++y)
    for (int x = x0; x <= x1; ++x)
      if (look_near(&img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4], kBand, 60)) return true;
  return false;
}

TEST(LookScreens, General) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "look-screens-general";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path assets = dir / "assets";
  const auto wide = vl_image::encode_png(banded_picture(1600, 900), vl_image::kFastPng);
  const auto tall = vl_image::encode_jpeg(banded_picture(900, 1600), 95);
  ASSERT_TRUE(wide && tall);
  look_write(assets / "backgrounds" / "Aurora" / "wide.png", *wide);
  look_write(assets / "backgrounds" / "Aurora" / "tall.jpg", *tall);
  vl_session::testing::ScopedEnv assets_env("VL_ASSETS", assets.string());

  const auto edit = [](vl_project::Project& p) { p.config.styles.background.system_name = "Aurora/wide.png"; };
  const fs::path made = vl_session::testing::make_package("look-screens-general-package", false, edit);
  const fs::path package = made.parent_path() / "General.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package,
                                                     {"VL_START_SECTION=general", "VL_ASSETS=" + assets.string()});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // Where the tiles lie across: the editor's layout at the window's size, drawn headless.
  Opened o = open_fixture("look-screens-general-layout", edit);
  ASSERT_TRUE(o.editor);
  o->sidebar_open = true;
  o->sidebar_section = SidebarSection::General;
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.frame();
  layout.frame();
  const ui::Rect first = layout.control("inspector wallpaper Aurora/tall.jpg");
  const ui::Rect second = layout.control("inspector wallpaper Aurora/wide.png");
  const int side = int(first.width());
  ASSERT_GT(side, 20);

  // Both tiles show their green middle nearly the tile's height (less the rim), and none of the
  // magenta cut away shows in the tiles' columns.
  const auto tiles_shown = [&](const vl::RgbaImage& img) {
    if (img.width <= std::uint32_t(second.max.x)) return false;
    return middle_run(img, int(first.center().x)) >= side * 7 / 10 &&
           middle_run(img, int(second.center().x)) >= side * 7 / 10 &&
           !band_in_columns(img, int(first.min.x) + 1, int(second.max.x) - 1);
  };
  EXPECT_TRUE(screen.wait_for(tiles_shown, dir / "general.png")) << "tiles at x " << first.min.x << " to " << second.max.x;
}

}  // namespace
}  // namespace vorelle::editor
